// The bot release: children of the manager switched on one by one with a random stagger.
#include <vector>

#include "field/bots_manager.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "support/engine_fixture.h"

namespace {
// Counts the times its object is switched on.
class Woken : public Component {
public:
    // Shared by all the bots and not tied to an engine, so it outlives a reset and must be zeroed
    // by hand.
    static inline int count = 0;
    void OnEnable() override { ++count; }
};

// A manager with n switched-off children; returns the children.
std::vector<GameObject*> Field(int n, bool tutorial) {
    GameObject& root = GameObject::Create("Bots");
    // The root stays off while the manager gets its Tutorial flag and its children, so both are in
    // place when it is switched on at the end.
    root.SetActive(false);
    root.AddComponent<BotsManager>().Tutorial = tutorial;
    std::vector<GameObject*> bots;
    for (int i = 0; i < n; ++i) {
        GameObject& b = GameObject::Create("Bot" + std::to_string(i), &root.transform());
        // Switched off before Woken is added, so that setting up the field does not count as a
        // release.
        b.SetActive(false);
        b.AddComponent<Woken>();
        bots.push_back(&b);
    }
    root.SetActive(true);
    return bots;
}

constexpr float Frame = 1.0f / 60;
// The schedule starts in the first frame, and a release is seen at the end of its frame.
constexpr float Slack = 2 * Frame;

// When each child was first seen switched on, running frames for `seconds`; -1 for never.
std::vector<float> ReleaseTimes(const std::vector<GameObject*>& bots, float seconds) {
    std::vector<float> at(bots.size(), -1);
    const float start = Time::time();
    // The loop is bounded by game time, which advances through the Frame call inside it, not by
    // the real clock.
    while (Time::time() < start + seconds) {
        Engine::Get().Frame(Frame);
        for (size_t i = 0; i < bots.size(); ++i)
            if (at[i] < 0 && bots[i]->ActiveSelf()) at[i] = Time::time() - start;
    }
    return at;
}
}  // namespace

class BotsManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Woken::count = 0;
    }
};

TEST_F(BotsManagerTest, TheTutorialReleasesNobody) {
    const auto bots = Field(5, true);
    for (float t : ReleaseTimes(bots, 3)) EXPECT_EQ(t, -1);
    EXPECT_EQ(Woken::count, 0);
}

TEST_F(BotsManagerTest, ALoneBotWaitsForTheJitterAlone) {
    std::vector<float> seen;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // Each seed starts from a fresh engine, so the bots of the previous round cannot mix with
        // the new field.
        Engine::Reset();
        Random::InitState(seed);
        const auto at = ReleaseTimes(Field(1, false), 1);
        ASSERT_GE(at[0], 0) << "seed " << seed;
        EXPECT_LE(at[0], 0.5f + Slack) << "seed " << seed;
        seen.push_back(at[0]);
    }
    // 0.25 is the middle of the 0 to 0.5 second range. Twelve seeds must land on both sides of it,
    // which a fixed delay could not do.
    EXPECT_LT(*std::min_element(seen.begin(), seen.end()), 0.25f) << "the jitter spreads over its range";
    EXPECT_GT(*std::max_element(seen.begin(), seen.end()), 0.25f);
}

TEST_F(BotsManagerTest, FiveBotsAreAllOutWithinOnePointThreeSeconds) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        Engine::Reset();
        Random::InitState(seed);
        // SetUp runs once for the test, not once for each seed, so the count is cleared here.
        Woken::count = 0;
        const auto at = ReleaseTimes(Field(5, false), 2);
        for (size_t i = 0; i < at.size(); ++i) {
            // Bot i may come out between 0.2 * i and 0.5 + 0.2 * i seconds; for i = 4 that is 0.8
            // to 1.3. The lower limit allows just for rounding, because a release can be noticed
            // late but not early.
            EXPECT_GE(at[i], 0.2f * static_cast<float>(i) - 1e-4f) << "seed " << seed << " bot " << i;
            EXPECT_LE(at[i], 0.5f + 0.2f * static_cast<float>(i) + Slack) << "seed " << seed << " bot " << i;
            EXPECT_LE(at[i], 1.3f + Slack);
        }
        EXPECT_EQ(Woken::count, 5) << "each switched on once";
    }
}

TEST_F(BotsManagerTest, AnAlreadyActiveBotStaysOn) {
    auto bots = Field(2, false);
    bots[0]->SetActive(true);
    // The root is already on, so switching on the child wakes it at once, before the manager has
    // released anyone.
    ASSERT_EQ(Woken::count, 1);
    ReleaseTimes(bots, 2);
    EXPECT_TRUE(bots[0]->ActiveSelf());
    EXPECT_TRUE(bots[1]->ActiveSelf());
    // One for the bot switched on by hand and one for the other: the release of an object that is
    // already on must not call OnEnable again.
    EXPECT_EQ(Woken::count, 2) << "switching on again changes nothing";
}

TEST_F(BotsManagerTest, AReleaseStillWaitingWhenTheSceneIsReplacedNeverHappens) {
    Engine::Get().SetSceneList({{"Race", [] { Field(5, false); }}, {"Next", [] { GameObject::Create("Empty"); }}});
    Engine::Get().Boot(0);
    // The last of five bots cannot be out before 0.8 seconds, so a few frames leave some of them
    // waiting.
    Frames(3);
    const int early = Woken::count;
    EXPECT_LT(early, 5) << "some bots are still waiting";
    SceneManager::LoadScene(1);
    // Longer than the 1.3 seconds a whole field needs, so a release that outlived its scene would
    // have raised the count by now.
    RunFor(2);
    EXPECT_EQ(Woken::count, early);
    EXPECT_EQ(GameObject::Find("Bot4"), nullptr);
}
