// A wheel rolling down a long triangle-mesh slope must stay on the surface: no hops on the
// seams between triangles, whichever way the mesh is wound.
#include <cmath>
#include <ostream>

#include "physics_scene.h"
#include "platform/physics/cylinder_collider.h"

namespace {
// Rolls a wheel down a triangulated 10-degree slope and measures how far it lifts off. BuildSlope
// makes the mesh with either winding, and a WheelCase picks the collider shape, the winding and
// the driving torque. The test advances physics one step at a time, so the height above the
// surface is sampled after each step and the highest sample once the wheel has settled decides the
// result.
constexpr float SlopeDegrees = 10;
constexpr float SlopeLength = 200;
constexpr float WheelRadius = 0.5f;

// A strip of quads one unit long and two wide, split into triangles.
void BuildSlope(MeshCollider& mesh, bool upward) {
    const float drop = std::tan(SlopeDegrees * Math::Deg2Rad);
    std::vector<Vector3> v;
    std::vector<std::uint32_t> idx;
    const int lengthSteps = static_cast<int>(SlopeLength);
    const int widthSteps = 5;
    for (int i = 0; i <= lengthSteps; ++i)
        for (int j = 0; j <= widthSteps; ++j)
            v.push_back({static_cast<float>(i), -i * drop, -5.0f + 2.0f * static_cast<float>(j)});
    // A row holds widthSteps + 1 = 6 vertices, so at(2, 3) is 15. This relies on the loops above
    // pushing j innermost.
    auto at = [&](int i, int j) { return static_cast<std::uint32_t>(i * (widthSteps + 1) + j); };
    for (int i = 0; i < lengthSteps; ++i)
        for (int j = 0; j < widthSteps; ++j) {
            // Both windings split the quad along b-c. The wheel runs at z = 0, midway across the
            // quads from z = -1 to 1, so it crosses a diagonal at each half unit of x and a seam
            // between quads at each whole one.
            const std::uint32_t a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
            if (upward)
                idx.insert(idx.end(), {a, c, b, b, c, d});
            else
                idx.insert(idx.end(), {a, b, c, b, d, c});
        }
    mesh.SetMesh(std::move(v), std::move(idx));
}

struct WheelCase {
    const char* name;
    bool cylinder;  // else a sphere
    bool upward;    // triangles wound counter-clockwise seen from above
    float torque;   // about the axle; 0 rolls under gravity alone
};
void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.name; }

class WheelTest : public PhysicsTest, public ::testing::WithParamInterface<WheelCase> {};
}  // namespace

TEST_P(WheelTest, RollsDownTheSlopeWithoutHopping) {
    const WheelCase& tc = GetParam();
    BuildSlope(Object("Slope", {0, 0, 0}).AddComponent<MeshCollider>(), tc.upward);

    const float theta = SlopeDegrees * Math::Deg2Rad;
    const Vector3 normal(std::sin(theta), std::cos(theta), 0);
    const float startX = 3;
    // The centre starts 0.51 from the surface along the normal, which leaves a gap of 0.01 to
    // close.
    GameObject& wheel = Object("Wheel", Vector3(startX, -startX * std::tan(theta), 0) + normal * (WheelRadius + 0.01f));
    wheel.transform().SetLocalEulerAngles({90, 0, 0});  // the cylinder's axis along world Z
    if (tc.cylinder) {
        auto& shape = wheel.AddComponent<CylinderCollider>();
        shape.radius = WheelRadius;
        shape.height = 0.4f;
    } else {
        AddSphere(wheel, WheelRadius);
    }
    auto& rb = wheel.AddComponent<Rigidbody>();
    rb.mass = 2;
    rb.angularDrag = 0.05f;
    rb.maxAngularVelocity = 200;
    // Leaves rotation about Z free, which is the roll.
    rb.constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY;

    float highest = 0;
    int steps = 0;
    // Stops 5 units before the mesh ends, so running off the edge is not measured as a hop. The
    // step limit ends the loop for a wheel that stalls, and the first check below then fails.
    while (rb.Position().x < SlopeLength - 5 && steps < 3000) {
        // A negative turn about Z rolls the wheel towards +X, downhill.
        rb.AddTorque({0, 0, -tc.torque});
        Steps(1);
        ++steps;
        // The slope's plane passes through the origin, so the dot product is the centre's distance
        // from it: 0.51 - 0.5 = 0.01 at the start.
        const float gap = glm::dot(rb.Position(), normal) - WheelRadius;
        if (steps > 25) highest = std::max(highest, gap);
    }
    EXPECT_GT(rb.Position().x, SlopeLength - 5) << "the wheel reaches the bottom";
    EXPECT_LT(highest, 0.05f) << "highest point above the surface after " << steps << " steps, top speed "
                              << glm::length(rb.Velocity());
    EXPECT_NEAR(rb.Position().z, 0, 0.05f) << "a wheel frozen to its axle does not veer";
}

INSTANTIATE_TEST_SUITE_P(
    Slopes, WheelTest,
    ::testing::Values(WheelCase{"CylinderRolling", true, true, 0}, WheelCase{"CylinderDriven", true, true, 20},
                      WheelCase{"CylinderOnDownwardWinding", true, false, 20}, WheelCase{"SphereRolling", false, true, 0},
                      WheelCase{"SphereDriven", false, true, 20}, WheelCase{"SphereOnDownwardWinding", false, false, 20}),
    [](const auto& info) { return std::string(info.param.name); });
