/*
 * Pins down how local and world poses relate: a point goes to the world by being scaled, turned
 * and then moved at each level up the parents, and a world position that is set goes back through
 * the parent's inverse. World answers are kept between reads, so some cases read or set a value
 * first and then change something above it, which would expose a kept value that outlived its
 * inputs. Hand-worked poses are compared within a tolerance, while kept values and the shortcut
 * for unturned, unscaled transforms must equal a calculation done afresh in the test.
 */
#include <cmath>
#include <cstring>
#include <limits>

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
    // The child's (0, 0, 1) is doubled to (0, 0, 2), turned by 90 degrees about y to (2, 0, 0),
    // then moved by (10, 0, 0).
    ExpectNear(child.transform().Position(), {12, 0, 0});
    child.transform().SetPosition({10, 5, 0});
    // The way back undoes this in reverse: (10, 5, 0) less the parent's position is (0, 5, 0),
    // which lies on the turning axis and so is only halved.
    ExpectNear(child.transform().LocalPosition(), {0, 2.5f, 0});
}

TEST_F(TransformTest, WheelRespawnAnglesTurnLocalUpToMinusZ) {
    auto& wheel = GameObject::Create("Wheel");
    wheel.transform().SetLocalEulerAngles({-90, 0, 0});
    ExpectNear(wheel.transform().Up(), {0, 0, -1});
    // Angles read back are wrapped into 0 to 360, so -90 comes back as 270.
    ExpectNear(wheel.transform().LocalEulerAngles(), {270, 0, 0});
}

TEST_F(TransformTest, EulerAnglesRoundTripThroughRotations) {
    for (Vector3 e : {Vector3(10, 20, 30), Vector3(350, 45, 5), Vector3(0, 270, 180), Vector3(80, 10, 0)}) {
        auto& g = GameObject::Create("G");
        g.transform().SetLocalRotation(Math::EulerToQuaternion(e));
        const Quaternion back = Math::EulerToQuaternion(g.transform().LocalEulerAngles());
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
        // Rotations are compared and not angles, since different angles can describe one rotation.
        EXPECT_NEAR(std::abs(glm::dot(back, g.transform().LocalRotation())), 1.0f, 1e-5f);
    }
}

// The angles read back are those of whichever was set last: angles exactly as set (wrapped),
// or those of a rotation set after them.
TEST_F(TransformTest, TheAnglesReadBackFollowWhicheverWasSetLast) {
    Transform& t = GameObject::Create("G").transform();
    t.SetLocalRotation(Math::EulerToQuaternion({10, 20, 30}));
    t.SetLocalEulerAngles({0, 370, -45});
    // Angles set directly come back exactly, only wrapped: 370 - 360 = 10 and -45 + 360 = 315.
    // Those worked out from a rotation are compared with a tolerance.
    EXPECT_EQ(t.LocalEulerAngles(), Vector3(0, 10, 315));
    t.SetLocalRotation(Math::EulerToQuaternion({0, 0, 45}));
    ExpectNear(t.LocalEulerAngles(), {0, 0, 45});
    // With no parent the world rotation is also the local one, so this setter must replace the
    // angles too.
    t.SetRotation(Math::EulerToQuaternion({0, 90, 0}));
    ExpectNear(t.LocalEulerAngles(), {0, 90, 0});
    EXPECT_EQ(t.LocalEulerAngles(), t.LocalEulerAngles());
}

TEST_F(TransformTest, ReparentKeepsWorldPoseAndSiblingOrderIsEditable) {
    auto& a = GameObject::Create("A");
    auto& b = GameObject::Create("B");
    a.transform().SetLocalPosition({1, 2, 3});
    b.transform().SetLocalPosition({5, 0, 0});
    b.transform().SetLocalEulerAngles({0, 0, 90});
    a.transform().SetParent(&b.transform());
    // To stay in place, a gets the local position (2, 4, 3): its offset from b, (-4, 2, 3), turned
    // back by 90 degrees about z.
    ExpectNear(a.transform().Position(), {1, 2, 3});
    auto& c = GameObject::Create("C", &b.transform());
    EXPECT_EQ(c.transform().GetSiblingIndex(), 1);
    c.transform().SetAsFirstSibling();
    EXPECT_EQ(&b.transform().GetChild(0), &c.transform());
    EXPECT_EQ(a.transform().GetSiblingIndex(), 1);
}

// World values are kept between moves: every change of the transform, of an ancestor or of
// the parent itself must show at once, exactly as worked out afresh.
TEST_F(TransformTest, KeptWorldValuesFollowEveryChangeAboveAndBelow) {
    auto& root = GameObject::Create("Root");
    auto& mid = GameObject::Create("Mid", &root.transform());
    auto& leaf = GameObject::Create("Leaf", &mid.transform());
    mid.transform().SetLocalPosition({0, 1, 0});
    leaf.transform().SetLocalPosition({1, 0, 0});
    ExpectNear(leaf.transform().Position(), {1, 1, 0});  // read once, so kept

    struct Change {
        const char* what;
        void (*apply)(Transform& root, Transform& mid, Transform& leaf);
        Vector3 position;
        Vector3 lossyScale;
    };
    // Each change starts from the pose the one before it left, so none can be moved or dropped
    // without working out the later numbers again.
    const Change changes[] = {
        {"root moves",
         [](Transform& r, Transform&, Transform&) {
             r.SetLocalPosition({10, 0, 0});
         },
         {11, 1, 0},
         {1, 1, 1}},
        {"root turns",
         [](Transform& r, Transform&, Transform&) {
             // Seen from the root the leaf is at (1, 1, 0), which the turn takes to (-1, 1, 0);
             // adding (10, 0, 0) gives (9, 1, 0).
             r.SetLocalEulerAngles({0, 0, 90});
         },
         {9, 1, 0},
         {1, 1, 1}},
        {"middle scales",
         [](Transform&, Transform& m, Transform&) {
             // Seen from the root the leaf is now at (0, 1, 0) + 2 * (1, 0, 0) = (2, 1, 0), which
             // turns to (-1, 2, 0).
             m.SetLocalScale({2, 2, 2});
         },
         {9, 2, 0},
         {2, 2, 2}},
        {"leaf moves in the world",
         [](Transform&, Transform&, Transform& l) {
             l.SetPosition({5, 5, 5});
         },
         {5, 5, 5},
         {2, 2, 2}},
        {"leaf leaves its parent", [](Transform&, Transform&, Transform& l) { l.SetParent(nullptr); }, {5, 5, 5}, {2, 2, 2}},
        {"root moves without it",
         [](Transform& r, Transform&, Transform&) {
             r.SetLocalPosition({0, 0, 0});
         },
         {5, 5, 5},
         {2, 2, 2}},
        {"leaf goes under the root, local pose kept",
         [](Transform& r, Transform&, Transform& l) { l.SetParent(&r, false); },
         {-5, 5, 5},
         {2, 2, 2}},
        {"root moves again",
         [](Transform& r, Transform&, Transform&) {
             r.SetLocalPosition({1, 0, 0});
         },
         {-4, 5, 5},
         {2, 2, 2}},
        {"root scales after only moving",
         [](Transform& r, Transform&, Transform&) {
             // The leaf's local (5, 5, 5) is tripled, turned to (-15, 15, 15) and moved by 1 along
             // x. Its own scale of 2 times the root's 3 makes 6.
             r.SetLocalScale({3, 3, 3});
         },
         {-14, 15, 15},
         {6, 6, 6}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply(root.transform(), mid.transform(), leaf.transform());
        const Transform& t = leaf.transform();
        ExpectNear(t.Position(), c.position);
        ExpectNear(t.LossyScale(), c.lossyScale);
        ExpectNear(Vector3(t.LocalToWorld()[3]), c.position);
        ExpectNear(t.TransformPoint({0, 0, 0}), c.position);
        // The kept answers are the fresh ones, to the last bit.
        const Quaternion fresh = t.Parent() ? t.Parent()->Rotation() * t.LocalRotation() : t.LocalRotation();
        EXPECT_EQ(t.Rotation(), fresh);
        EXPECT_EQ(t.Position(), t.Parent() ? t.Parent()->TransformPoint(t.LocalPosition()) : t.LocalPosition());
    }
}

TEST_F(TransformTest, SettingAWorldPositionUnderAMovedParentLandsThere) {
    auto& parent = GameObject::Create("P");
    auto& child = GameObject::Create("C", &parent.transform());
    parent.transform().SetLocalPosition({1, 0, 0});
    child.transform().SetPosition({3, 0, 0});  // the parent's inverse is kept from here
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 1, 1});
    // The same world position now needs the local position (0, 0, 2). The inverse kept from the
    // earlier call would give (2, 0, 0) again, which the new scale and turn would place at (1, 0,
    // -4).
    child.transform().SetPosition({3, 0, 0});
    ExpectNear(child.transform().Position(), {3, 0, 0});
}

// A transform that neither turns nor scales only adds its position on the way up. That must
// be the same answer, bit for bit, as the full turn and scale would give: minus zeros and
// endless or undefined points included, since those are where a plain sum would differ.
TEST_F(TransformTest, PointsThroughPlainTransformsMatchTheFullSumToTheBit) {
    auto& top = GameObject::Create("Top");
    auto& plain = GameObject::Create("Plain", &top.transform());
    auto& leaf = GameObject::Create("Leaf", &plain.transform());
    auto& turned = GameObject::Create("Turned", &top.transform());
    auto& under = GameObject::Create("UnderTurned", &turned.transform());
    auto& scaled = GameObject::Create("Scaled", &top.transform());
    top.transform().SetLocalPosition({-0.0f, 2, -0.0f});
    plain.transform().SetLocalPosition({0, -0.0f, -0.0f});
    turned.transform().SetLocalEulerAngles({0, 30, 0});
    turned.transform().SetLocalScale({1, 2, 1});
    scaled.transform().SetLocalScale({1, 2, 1});
    // The reference answer: scale, turn and move at every level with no shortcut. The grouping
    // matters, since adding floats in another order could change the last bit.
    const auto full = [](const Transform& from, Vector3 p) {
        for (const Transform* t = &from; t; t = t->Parent())
            p = t->LocalRotation() * (t->LocalScale() * p) + t->LocalPosition();
        return p;
    };
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // memcmp tells 0 from -0, which == would call equal; NaN is accepted for NaN whatever its
    // bits.
    const auto same = [](float a, float b) {
        return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
    };
    const auto check = [&](const char* after) {
        SCOPED_TRACE(after);
        for (const Vector3 p : {Vector3(1.5f, -2, 0.25f), Vector3(-0.0f, 0, -0.0f), Vector3(0, 0, 0), Vector3(inf, 1, 0),
                                Vector3(nan, 0, 0), Vector3(-0.0f, inf, 3)}) {
            // At first leaf goes up through plain transforms alone, while under has a turned and
            // scaled parent.
            for (const Transform* t : {&leaf.transform(), &plain.transform(), &under.transform()}) {
                const Vector3 got = t->TransformPoint(p), want = full(*t, p);
                for (int i = 0; i < 3; ++i)
                    EXPECT_TRUE(same(got[i], want[i]))
                        << t->gameObject().name << " point " << i << ": " << got[i] << " vs " << want[i];
            }
        }
    };
    check("built");
    // Each way a rotation or scale is written: a plain one may stop being plain and back.
    plain.transform().SetLocalRotation(Math::EulerToQuaternion({0, 0, 10}));
    check("plain turned");
    plain.transform().SetLocalEulerAngles({0, 0, 0});
    check("plain turned back");
    leaf.transform().SetParent(&scaled.transform());  // keeps its world scale: its own becomes a half
    check("leaf under the scaled one");
    leaf.transform().SetParent(&turned.transform());  // keeps its world pose: it turns back
    check("leaf under the turned one");
    leaf.transform().SetParent(&plain.transform());
    check("leaf back");
    top.transform().SetLocalScale({1, 1, 3});
    check("top scaled");
}
