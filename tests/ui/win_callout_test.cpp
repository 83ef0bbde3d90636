// The big news of the win screen: the brick label reached for first place, the place otherwise.
#include "platform/ui/text.h"
#include "support/race_scene.h"

namespace {
struct CalloutCase {
    const char* name;
    float leaderAhead;  // the best bot's x minus the player's at the goal
    int multiplier;     // what the last brick reported (0: none)
    const char* shown;
};

class WinCalloutTest : public RaceTest, public ::testing::WithParamInterface<CalloutCase> {};
}  // namespace

TEST_P(WinCalloutTest, SaysWhatThePlayerWon) {
    const CalloutCase c = GetParam();
    FullField();
    BootRace();
    StartRace();
    const Vector3 p = Wheel().transform().Position();
    for (const char* colour : BotColours) Place(colour, {p.x - 4, p.y, Wheel(colour).transform().Position().z});
    Place("Green", {p.x + c.leaderAhead, p.y, 0.5f});
    Frames(1);
    Racer().SetGoal();
    if (c.multiplier) Game().SetMultiplier(c.multiplier, p);
    Game().Win();
    Frames(30);
    GameObject* callout = GameObject::Find("MultiplierCallout");
    ASSERT_NE(callout, nullptr);
    EXPECT_EQ(callout->GetComponent<Text>()->text, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, WinCalloutTest,
                         ::testing::Values(CalloutCase{"FirstReachingBrickX14", -2, 15, "x14!"},
                                           CalloutCase{"FirstShortOfTheBricks", -2, 0, ""},
                                           CalloutCase{"Second", 3, 0, "2ND"},
                                           CalloutCase{"SecondEvenWithAStaleMultiplier", 3, 9, "2ND"}),
                         [](const auto& info) { return std::string(info.param.name); });
