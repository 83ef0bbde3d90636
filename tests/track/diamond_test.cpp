// Diamonds: the player's racer takes one into the wallet; a bot's only hides it for a while.
#include "core/collectibles_manager.h"
#include "field/player_diamond_anim.h"
#include "support/race_scene.h"
#include "track/diamond.h"

namespace {
constexpr float Respawn = 1.5f;
const Vector3 At{30, racer_settings::WheelRadius, 0};
const Vector3 Away{60, racer_settings::WheelRadius, 0};
}  // namespace

class DiamondTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        bots = {{"Red", {-1.3f, racer_settings::WheelRadius, -1.7f}}};
        extras = [](Transform& level) {
            // The box is 0.8 high and centred 0.3 above the wheel's centre, so it spans from 0.1
            // below that centre to 0.7 above it.
            GameObject& g = TriggerZone("Diamond_0", "Diamond", level, At + Vector3(0, 0.3f, 0), {0.8f, 0.8f, 0.8f});
            auto& r = g.AddComponent<MeshRenderer>();
            r.mesh = MeshBuilder::Diamond(0.32f, 0.55f, 8);
            r.sharedMaterial = std::make_shared<Material>("Gem", Color(0.4f, 0.9f, 1, 1));
            g.AddComponent<Diamond>().RespawnTime = Respawn;
        };
    }
    // Looked up afresh on each call, because the object is gone once the player has taken it.
    static GameObject* Gem() { return GameObject::Find("Diamond_0"); }
    static bool Shown() {
        return Gem() && Gem()->GetComponent<BoxCollider>()->Enabled() && Gem()->GetComponent<MeshRenderer>()->Enabled();
    }
    // Not the opposite of Shown: both are false when the diamond is gone, or when only one of
    // collider and renderer is on.
    static bool Hidden() {
        return Gem() && !Gem()->GetComponent<BoxCollider>()->Enabled() && !Gem()->GetComponent<MeshRenderer>()->Enabled();
    }
    static int Wallet() { return CollectiblesManager::Instance->Count(); }
    static void Visit(const std::string& colour, Vector3 p, int steps = 4) {
        for (int i = 0; i < steps; ++i) {
            // Put back before every step, so the racer cannot drive out of the box during the
            // visit.
            Place(colour, p);
            Frames(1, 0.02f);
        }
    }
};

TEST_F(DiamondTest, ThePlayerTakesItIntoTheWallet) {
    BootRace();
    StartRace();
    const int before = Wallet();
    Visit("Blue", At);
    EXPECT_EQ(Wallet(), before + 1);
    EXPECT_EQ(Gem(), nullptr) << "removed from the level";
    Visit("Blue", At);
    EXPECT_EQ(Wallet(), before + 1) << "counted once";
    EXPECT_GT(Part("Blue", "Figure").transform().LocalScale().x, 1) << "the rider's pulse";
}

TEST_F(DiamondTest, ABotHidesItUntilItsRespawnTime) {
    BootRace();
    StartRace();
    const int before = Wallet();
    Visit("Red", At);
    ASSERT_NE(Gem(), nullptr);
    EXPECT_TRUE(Hidden());
    EXPECT_EQ(Wallet(), before) << "bots take nothing";
    // Read after the visit, so it can lag the touch by up to 0.08 seconds; the margins of 0.2
    // before and 0.1 after the respawn time leave room for that.
    const float hiddenAt = Time::time();
    // The bot has to leave, or it would hide the diamond again as soon as it returned.
    Visit("Red", Away, 1);

    // The player rides through while it is hidden: nothing to take.
    while (Time::time() < hiddenAt + Respawn - 0.2f) Visit("Blue", At, 1);
    EXPECT_TRUE(Hidden());
    EXPECT_EQ(Wallet(), before);
    // Blue leaves too, otherwise it would take the diamond on its return and Shown could not be
    // seen.
    Visit("Blue", Away, 1);
    while (Time::time() < hiddenAt + Respawn + 0.1f) Frames(1, 0.02f);
    ASSERT_NE(Gem(), nullptr);
    EXPECT_TRUE(Shown()) << "back after its respawn time";
    Visit("Blue", At);
    EXPECT_EQ(Wallet(), before + 1);
    EXPECT_EQ(Gem(), nullptr);
}
