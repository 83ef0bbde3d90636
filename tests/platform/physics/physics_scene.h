/*
 * Gives the physics tests a fixture and a recorder. The fixture's static helpers create game
 * objects, attach colliders or a body and return references, so a test can go on to change a
 * layer, a size or a centre before or after it runs steps. A Journal added to an object turns the
 * callbacks that object receives into text lines, stamped with the world's step count, in a vector
 * the test supplies. The component holds just a reference to that vector, so the vector must
 * outlive it.
 */
#pragma once
// Small physics scenes built in code: floors, bodies, triggers, and a journal of callbacks.
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "support/engine_fixture.h"

// Writes "<step> <own object> <event> <other object>" for every callback it receives.
class Journal : public Component {
public:
    explicit Journal(std::vector<std::string>& lines) : _lines(lines) {}
    void OnTriggerEnter(Collider& o) override { Write("enter", o); }
    void OnTriggerStay(Collider& o) override { Write("stay", o); }
    void OnTriggerExit(Collider& o) override { Write("exit", o); }
    // Solid contact is logged from the stay callback alone, as "touch": its beginning and end
    // leave no line of their own.
    void OnCollisionStay(Collider& o) override { Write("touch", o); }

private:
    void Write(const char* what, Collider& o) {
        // The step number leads the line, so std::stoll can read it straight from the front, as in
        // "4 Gate enter Ball".
        _lines.push_back(std::to_string(PhysicsWorld::Current().StepCount()) + " " + gameObject().name + " " + what + " " +
                         o.gameObject().name);
    }
    std::vector<std::string>& _lines;
};

class PhysicsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Gravity is shared state, so it is set anew for each test.
        Physics::gravity = Vector3(0, -9.81f, 0);
    }

    // One physics step per frame.
    static void Steps(int n) { Frames(n, Engine::FixedStep); }
    static long long StepCount() { return PhysicsWorld::Current().StepCount(); }

    static GameObject& Object(const std::string& name, Vector3 at, Transform* parent = nullptr) {
        GameObject& g = GameObject::Create(name, parent);
        g.transform().SetPosition(at);
        return g;
    }
    static BoxCollider& AddBox(GameObject& g, Vector3 size, bool trigger = false) {
        auto& b = g.AddComponent<BoxCollider>();
        b.size = size;
        b.isTrigger = trigger;
        return b;
    }
    static SphereCollider& AddSphere(GameObject& g, float radius, bool trigger = false) {
        auto& s = g.AddComponent<SphereCollider>();
        s.radius = radius;
        s.isTrigger = trigger;
        return s;
    }
    // A static box floor whose top is at y = 0.
    static GameObject& Floor(Vector3 size = {100, 1, 100}) {
        // With the default height of 1 the centre lies at -0.5 and the box spans y from -1 to 0.
        GameObject& g = Object("Floor", {0, -size.y / 2, 0});
        AddBox(g, size);
        return g;
    }
    // A ball body of radius 0.5.
    static Rigidbody& Ball(const std::string& name, Vector3 at, float mass = 1) {
        GameObject& g = Object(name, at);
        AddSphere(g, 0.5f);
        // Gravity keeps the body's default; a test that wants the ball to hang still clears
        // useGravity itself.
        auto& rb = g.AddComponent<Rigidbody>();
        rb.mass = mass;
        return rb;
    }
    // A static trigger box.
    static BoxCollider& TriggerBox(const std::string& name, Vector3 at, Vector3 size) {
        return AddBox(Object(name, at), size, true);
    }
};
