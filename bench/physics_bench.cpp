// Cost of one physics step of a race: six driven wheels on a triangle-mesh track, each with
// a trigger that follows it, and fifty pickups along the way; and of the ground rays the
// racers cast every step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"

namespace {
constexpr float TrackLength = 2000;
constexpr float Slope = 10 * Math::Deg2Rad;

// The track falls in a straight line along x, from 0 at the start to about -353 at x = 2000; z has
// no part in it.
float TrackHeight(float x) { return -x * std::tan(Slope); }

// Keeps a trigger on its wheel, as the racers' followers do.
class Follow : public Component {
public:
    explicit Follow(Transform& target) : _target(target) {}
    // Only the position is copied, so the trigger does not spin with the wheel. The target is held
    // by reference and must live as long as this component.
    void FixedUpdate() override { transform().SetPosition(_target.Position()); }

private:
    Transform& _target;
};

// The scene lives in the one global engine, which both the constructor and the destructor reset.
// Two of these alive at once would wipe each other's objects, and the pointers in wheels are good
// only until the next reset.
struct Race {
    std::vector<Rigidbody*> wheels;

    Race() {
        Engine::Reset();
        std::vector<Vector3> v;
        std::vector<std::uint32_t> idx;
        // One row per unit of length and columns 2 wide, from z = -6 to 6: 2001 x 7 vertices and
        // 24000 triangles.
        const int rows = static_cast<int>(TrackLength), columns = 6;
        for (int i = 0; i <= rows; ++i)
            for (int j = 0; j <= columns; ++j)
                v.push_back({static_cast<float>(i), TrackHeight(static_cast<float>(i)), -6.0f + 2.0f * j});
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j) {
                // Vertices are stored row by row, seven to a row. For i = 1, j = 2 the corners are
                // a = 9, c = 10 beside it, b = 16 one row on and d = 17.
                const auto a = static_cast<std::uint32_t>(i * (columns + 1) + j);
                const std::uint32_t b = a + columns + 1, c = a + 1, d = b + 1;
                // The two triangles share the edge b-c and have the same winding: the cross
                // product of their first two edges points up for both.
                idx.insert(idx.end(), {a, c, b, b, c, d});
            }
        GameObject::Create("Track").AddComponent<MeshCollider>().SetMesh(std::move(v), std::move(idx));

        for (int i = 0; i < 50; ++i) {
            const float x = 20.0f + 35.0f * i;
            GameObject& pickup = GameObject::Create("Pickup" + std::to_string(i));
            pickup.transform().SetPosition({x, TrackHeight(x) + 0.7f, -4.0f + static_cast<float>(i % 5) * 2});
            auto& box = pickup.AddComponent<BoxCollider>();
            box.isTrigger = true;
            box.size = {0.8f, 0.8f, 0.8f};
        }

        for (int i = 0; i < 6; ++i) {
            const float x = 3, z = -5.0f + 2.0f * i;
            GameObject& wheel = GameObject::Create("Wheel" + std::to_string(i));
            // The centre starts 0.55 above the slope, a little more than the 0.5 radius, so the
            // wheel begins just clear of the mesh and drops onto it.
            wheel.transform().SetPosition({x, TrackHeight(x) + 0.55f, z});
            wheel.transform().SetLocalEulerAngles({90, 0, 0});
            wheel.AddComponent<SphereCollider>().radius = 0.5f;
            auto& rb = wheel.AddComponent<Rigidbody>();
            rb.maxAngularVelocity = 70;
            // Rotation about z stays free, the axis that Step drives.
            rb.constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY;
            wheels.push_back(&rb);

            GameObject& sensor = GameObject::Create("Sensor" + std::to_string(i));
            sensor.transform().SetPosition(wheel.transform().Position());
            auto& s = sensor.AddComponent<SphereCollider>();
            s.isTrigger = true;
            s.radius = 0.65f;
            sensor.AddComponent<Follow>(wheel.transform());
        }
        for (int i = 0; i < 25; ++i) Step();  // settled on the track
    }
    ~Race() { Engine::Reset(); }

    void Step() {
        for (Rigidbody* rb : wheels) {
            // A negative torque about z rolls the wheel towards +x, which is downhill.
            rb->AddTorque({0, 0, -8});
            // Past x = 1980 the wheel goes back to the start in its own lane, so a long run does
            // not drive it off the end of the mesh. Only its position is set here.
            if (rb->Position().x > TrackLength - 20) {  // round again
                const float x = 3;
                rb->transform().SetPosition({x, TrackHeight(x) + 0.55f, rb->Position().z});
            }
        }
        Engine::Get().Frame(Engine::FixedStep);
    }
};

void BM_RaceStep(benchmark::State& state) {
    Race race;
    // Building and settling the race happen before this loop and stay out of the timing.
    for (auto _ : state) race.Step();
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RaceStep)->Unit(benchmark::kMicrosecond);

void BM_GroundRays(benchmark::State& state) {
    Race race;
    RaycastHit hit;
    for (auto _ : state) {
        // No step runs between iterations, so the same six rays are cast from where the settled
        // wheels stand.
        for (Rigidbody* rb : race.wheels)
            benchmark::DoNotOptimize(Physics::Raycast(rb->Position() + Vector3(0, 1, 0), {0, -1, 0}, Physics::Infinity,
                                                      Physics::AllLayers, hit, false));
    }
    state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_GroundRays)->Unit(benchmark::kMicrosecond);
}  // namespace
