// Layers that ignore each other: no trigger pairs, no touches, for bodies, followers and
// still colliders alike; a change of the matrix or of an object's layer takes effect at
// the next step, ending pairs under way with their exits.
#include "physics_scene.h"

namespace {
std::vector<std::string> journal;

class LayerMatrixTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        journal.clear();
    }
    static GameObject& Listening(GameObject& g) {
        g.AddComponent<Journal>(journal);
        return g;
    }
    // The journal's lines from step `from` on.
    static std::vector<std::string> Since(long long from) {
        std::vector<std::string> out;
        for (const std::string& line : journal)
            if (std::stoll(line) >= from) out.push_back(line);
        return out;
    }
};
}  // namespace

TEST_F(LayerMatrixTest, ABodyAndATriggerMeetOnlyWhileTheirLayersDo) {
    GameObject& gate = Listening(TriggerBox("Gate", {0, 0, 0}, {2, 2, 2}).gameObject());
    gate.layer = 4;
    Rigidbody& ball = Ball("Ball", {0, 0, 0});
    ball.useGravity = false;
    ball.gameObject().layer = 3;
    Physics::IgnoreLayerCollision(3, 4);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 3)) << "both ways";
    Steps(3);
    EXPECT_TRUE(journal.empty());

    Physics::IgnoreLayerCollision(4, 3, false);
    Steps(2);
    EXPECT_EQ(Since(0), (std::vector<std::string>{"4 Gate enter Ball", "5 Gate stay Ball"}));

    gate.layer = 5;  // a layer the ball's does not ignore: the pair goes on
    Steps(1);
    EXPECT_EQ(Since(6), (std::vector<std::string>{"6 Gate stay Ball"}));
    Physics::IgnoreLayerCollision(3, 5);
    Steps(2);
    EXPECT_EQ(Since(7), (std::vector<std::string>{"7 Gate exit Ball"}));
    ball.gameObject().layer = 0;
    Steps(1);
    EXPECT_EQ(Since(9), (std::vector<std::string>{"9 Gate enter Ball"}));
}

// A body of several parts goes by its object's layer too, whichever part meets the trigger.
TEST_F(LayerMatrixTest, ABodyOfSeveralPartsMeetsATriggerOnlyWhileTheirLayersDo) {
    GameObject& gate = Listening(TriggerBox("Gate", {0, 0, 0}, {2, 2, 2}).gameObject());
    gate.layer = 4;
    Rigidbody& pair = Ball("Pair", {0, 0, 0});
    pair.useGravity = false;
    AddSphere(pair.gameObject(), 0.3f).center = {0, 0, 3};  // a second part, outside the gate
    pair.gameObject().layer = 3;
    Physics::IgnoreLayerCollision(3, 4);
    Steps(3);
    EXPECT_TRUE(journal.empty());
    Physics::IgnoreLayerCollision(3, 4, false);
    Steps(1);
    EXPECT_EQ(Since(0), (std::vector<std::string>{"4 Gate enter Pair"}));
}

// Followers (colliders moved by code) take the other paths: against things that hold
// still, and against each other. Two followers side by side on different layers share what
// they found near them only as far as their layers allow.
TEST_F(LayerMatrixTest, FollowersPairByLayerWithStillThingsAndEachOther) {
    Listening(TriggerBox("Pickup", {0, 0, 0}, {2, 2, 2}).gameObject()).layer = 0;
    GameObject& floor = Listening(Floor({20, 1, 20}));
    floor.layer = 7;
    GameObject& probe = Listening(Object("Probe", {-6, 0.1f, 0}));
    probe.layer = 8;
    AddSphere(probe, 0.3f, true);
    GameObject& volume = Listening(Object("Volume", {-6, 0.1f, 0}));
    volume.layer = 9;
    AddSphere(volume, 0.5f, true);
    for (int layer = 0; layer < 32; ++layer)
        if (layer != 7) Physics::IgnoreLayerCollision(8, layer);
    Physics::IgnoreLayerCollision(9, 7);
    for (int i = 0; i < 6; ++i) {  // both glide onto the pickup, sunk into the floor
        for (GameObject* g : {&probe, &volume}) g->transform().SetPosition(g->transform().Position() + Vector3(1, 0, 0));
        Steps(1);
    }
    const long long last = StepCount();
    EXPECT_EQ(Since(last), (std::vector<std::string>{"6 Pickup stay Volume", "6 Volume stay Pickup", "6 Floor stay Probe",
                                                     "6 Probe stay Floor"}));

    volume.layer = 10;  // held still now, it finds again what its new layer meets
    Steps(1);
    EXPECT_EQ(Since(last + 1),
              (std::vector<std::string>{"7 Pickup stay Volume", "7 Volume stay Pickup", "7 Floor stay Probe",
                                        "7 Probe stay Floor", "7 Floor enter Volume", "7 Volume enter Floor"}));
}

TEST_F(LayerMatrixTest, SolidsOnIgnoredLayersPassThroughEvenMidContact) {
    GameObject& floor = Listening(Floor());
    floor.layer = 2;
    Rigidbody& resting = Ball("Resting", {0, 0.5f, 0});
    Rigidbody& falling = Ball("Falling", {3, 0.5f, 0});
    falling.gameObject().layer = 6;
    Physics::IgnoreLayerCollision(2, 6);
    Steps(30);
    EXPECT_NEAR(resting.transform().Position().y, 0.5f, 0.02f);
    EXPECT_LT(falling.transform().Position().y, -0.5f);
    for (const std::string& line : journal) EXPECT_EQ(line.find("Falling"), std::string::npos) << line;

    resting.gameObject().layer = 6;  // what it stood on no longer holds it
    Steps(30);
    EXPECT_LT(resting.transform().Position().y, -0.5f);
}
