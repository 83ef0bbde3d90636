#include "platform/engine/game_object.h"
#include "support/engine_fixture.h"

using TransformTest = EngineTest;

static void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(TransformTest, ChildWorldPositionFollowsParentRotationAndScale) {
    auto& parent = GameObject::Create("P");
    auto& child = GameObject::Create("C", &parent.transform());
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    child.transform().SetLocalPosition({0, 0, 1});
    ExpectNear(child.transform().Position(), {12, 0, 0});
    child.transform().SetPosition({10, 5, 0});
    ExpectNear(child.transform().LocalPosition(), {0, 2.5f, 0});
}

TEST_F(TransformTest, WheelRespawnAnglesTurnLocalUpToMinusZ) {
    auto& wheel = GameObject::Create("Wheel");
    wheel.transform().SetLocalEulerAngles({-90, 0, 0});
    ExpectNear(wheel.transform().Up(), {0, 0, -1});
    ExpectNear(wheel.transform().LocalEulerAngles(), {270, 0, 0});
}

TEST_F(TransformTest, EulerAnglesRoundTripThroughRotations) {
    for (Vector3 e : {Vector3(10, 20, 30), Vector3(350, 45, 5), Vector3(0, 270, 180), Vector3(80, 10, 0)}) {
        auto& g = GameObject::Create("G");
        g.transform().SetLocalRotation(Math::EulerToQuaternion(e));
        const Quaternion back = Math::EulerToQuaternion(g.transform().LocalEulerAngles());
        EXPECT_NEAR(std::abs(glm::dot(back, g.transform().LocalRotation())), 1.0f, 1e-5f);
    }
}

TEST_F(TransformTest, ReparentKeepsWorldPoseAndSiblingOrderIsEditable) {
    auto& a = GameObject::Create("A");
    auto& b = GameObject::Create("B");
    a.transform().SetLocalPosition({1, 2, 3});
    b.transform().SetLocalPosition({5, 0, 0});
    b.transform().SetLocalEulerAngles({0, 0, 90});
    a.transform().SetParent(&b.transform());
    ExpectNear(a.transform().Position(), {1, 2, 3});
    auto& c = GameObject::Create("C", &b.transform());
    EXPECT_EQ(c.transform().GetSiblingIndex(), 1);
    c.transform().SetAsFirstSibling();
    EXPECT_EQ(&b.transform().GetChild(0), &c.transform());
    EXPECT_EQ(a.transform().GetSiblingIndex(), 1);
}
