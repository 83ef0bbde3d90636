// The ranking at the player's goal: the rows, the name tags and how the player's run ends.
#include <map>
#include <set>

#include "field/popup.h"
#include "field/ui_ranking.h"
#include "platform/services/player_prefs.h"
#include "platform/ui/image.h"
#include "support/race_scene.h"

namespace {
// Brings a field of six to the player's goal with positions set by hand, then checks what SetGoal
// leaves behind: the sorted rows, the position on each name tag, and either the wall and the saved
// push or a braked wheel. FinishWith is the shared path for that. Two tests call
// UIRanking::SetRanking directly, to see the map it returns and what it hides when no ranking is
// wanted. The suffix test needs no scene.
const char* const Colours[] = {"Blue", "Red", "Orange", "Yellow", "Purple", "Green"};

// Finds a row by its racer's colour, wherever the ranking has moved it. The reference is to the
// live label, so a test can also write to it; an unknown colour makes at() throw.
Text& Row(const std::string& colour) {
    UIRanking& r = *UIRanking::Instance;
    const std::map<std::string, Ref<Text>> rows = {{"Blue", r.PlayerBlue},     {"Red", r.PlayerRed},
                                                   {"Orange", r.PlayerOrange}, {"Yellow", r.PlayerYellow},
                                                   {"Purple", r.PlayerPurple}, {"Green", r.PlayerGreen}};
    return *rows.at(colour);
}

// The rows container's labels, top to bottom.
std::vector<std::string> Rows() {
    std::vector<std::string> out;
    // The container is reached as the parent of the blue row, which works at any rank. Reading the
    // children in order shows the sorting as the screen has it.
    Transform& rows = *UIRanking::Instance->PlayerBlue->transform().Parent();
    for (int i = 0; i < rows.ChildCount(); ++i) out.push_back(rows.GetChild(i).gameObject().GetComponent<Text>()->text);
    return out;
}
}  // namespace

class RankingTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        FullField();
    }
    // The field released, then every wheel put at its x; the player reaches the goal at once.
    void FinishWith(const std::map<std::string, float>& x) {
        BootRace();
        StartRace();
        for (const char* c : Colours) {
            // Height and lane are kept and x alone changes, since x decides the ranking.
            const Vector3 p = Wheel(c).transform().Position();
            // at() throws for a colour left out, so a test has to give an x for all six.
            Place(c, {x.at(c), p.y, p.z});
        }
        // Taken after the placing and right before the goal, so a later difference in velocity
        // comes from SetGoal alone.
        _before = Wheel().Velocity();
        Racer().SetGoal();
    }
    // A hidden position label reads as an empty string, so leftover text on a switched-off label
    // is not taken for a rank.
    static std::string TagOf(const std::string& colour) {
        Popup& tag = *Racer(colour).NamePopup->GetComponent<Popup>();
        return tag.Ranking->gameObject().ActiveSelf() ? tag.Ranking->text : "";
    }
    // For bots only: it reads BotPopup, while the player's tag uses PlayerPopup and the player's
    // row says YOU.
    static std::string Nickname(const std::string& colour) {
        return Racer(colour).NamePopup->GetComponent<BotPopup>()->BotName->text;
    }
    // Bricks are looked for under BricksEnding, so the wall counts as started as soon as one
    // exists.
    static bool WallStarted() { return FindChild(*GameObject::Find("BricksEnding"), "Brick") != nullptr; }
    Vector3 _before;
};

TEST_F(RankingTest, FirstOfSixStartsTheWallAndPushesByTheSavedValue) {
    // Must be saved before the finish, because SetGoal applies the push at once.
    PlayerPrefs::SetInt("Push", 3);
    FinishWith({{"Blue", 50}, {"Red", 40}, {"Orange", 49}, {"Yellow", 10}, {"Purple", 30}, {"Green", 20}});
    EXPECT_EQ(TagOf("Blue"), "1st");
    EXPECT_TRUE(Racer().NamePopup->ActiveSelf());
    // The player's tag stays visible, but its name gives way to the position.
    EXPECT_FALSE(Racer().NamePopup->GetComponent<PlayerPopup>()->PlayerName->gameObject().ActiveSelf());
    const std::vector<std::string> expected = {"1. YOU",
                                               "2. " + Nickname("Orange"),
                                               "3. " + Nickname("Red"),
                                               "4. " + Nickname("Purple"),
                                               "5. " + Nickname("Green"),
                                               "6. " + Nickname("Yellow")};
    EXPECT_EQ(Rows(), expected);
    const std::pair<const char*, const char*> tags[] = {{"Orange", "2nd"},
                                                        {"Red", "3rd"},
                                                        {"Purple", "4th"},
                                                        {"Green", "5th"},
                                                        {"Yellow", "6th"}};
    for (auto [c, t] : tags) {
        EXPECT_EQ(TagOf(c), t) << c;
        BotPopup& tag = *Racer(c).NamePopup->GetComponent<BotPopup>();
        EXPECT_FALSE(tag.BotName->gameObject().ActiveSelf()) << "only the position and the arrow are left";
        EXPECT_FALSE(tag.Flag->gameObject().ActiveSelf());
        EXPECT_TRUE(tag.Arrow->gameObject().ActiveSelf());
    }
    EXPECT_TRUE(UIRanking::Instance->RankingPanel->ActiveSelf());
    EXPECT_TRUE(UIRanking::Instance->RankingText->ActiveSelf());
    EXPECT_TRUE(WallStarted());
    EXPECT_FALSE(Roll().IsEnding()) << "the winner is not braked";
    // Read with no frame in between, so the difference is exactly the saved 3 and no physics step
    // has changed it.
    EXPECT_FLOAT_EQ(Wheel().Velocity().x, _before.x + 3);
}

TEST_F(RankingTest, WithoutASavedPushTheWinnerGetsNoImpulse) {
    FinishWith({{"Blue", 50}, {"Red", 40}, {"Orange", 30}, {"Yellow", 20}, {"Purple", 10}, {"Green", 0}});
    // With nothing saved the push counts as zero, so even a winner keeps the velocity from before
    // the goal.
    EXPECT_EQ(Wheel().Velocity(), _before);
}

TEST_F(RankingTest, LastOfSixIsBrakedAndBuildsNoWall) {
    FinishWith({{"Blue", 5}, {"Red", 40}, {"Orange", 49}, {"Yellow", 10}, {"Purple", 30}, {"Green", 20}});
    EXPECT_EQ(TagOf("Blue"), "6th");
    EXPECT_EQ(Rows().back(), "6. YOU");
    EXPECT_TRUE(Roll().IsEnding());
    // Gives a wall time to appear, so that a late start would be caught too.
    Frames(5);
    EXPECT_FALSE(WallStarted());
}

TEST_F(RankingTest, ABotThatFinishedEarlierStillRanksAhead) {
    // Red stands at 80, beyond the player at 50, and the ranking goes by x alone, so Red stays
    // first. The player, now second, is braked just like the last one: the wall and the push
    // belong to first place.
    FinishWith({{"Blue", 50}, {"Red", 80}, {"Orange", 30}, {"Yellow", 20}, {"Purple", 10}, {"Green", 0}});
    EXPECT_EQ(TagOf("Red"), "1st");
    EXPECT_EQ(TagOf("Blue"), "2nd");
    EXPECT_TRUE(Roll().IsEnding());
}

TEST_F(RankingTest, EqualPositionsAreAllRankedAndRowsAgreeWithTags) {
    // With all six at the same x, a container with unique keys would keep only one racer. Everyone
    // must still get a different rank, though which one is left open.
    FinishWith({{"Blue", 30}, {"Red", 30}, {"Orange", 30}, {"Yellow", 30}, {"Purple", 30}, {"Green", 30}});
    std::set<int> ranks;
    for (const char* c : Colours) {
        const std::string tag = TagOf(c);
        // Stops here on a missing position, because stoi throws on an empty string.
        ASSERT_FALSE(tag.empty()) << c << " has no position";
        // stoi reads the leading digits and ignores the suffix, so "3rd" gives 3.
        const int rank = std::stoi(tag);
        ranks.insert(rank);
        const std::string name = std::string(c) == "Blue" ? "YOU" : Nickname(c);
        EXPECT_EQ(Row(c).text, std::to_string(rank) + ". " + name) << c;
        // Ranks start at 1 and the list of rows at 0, hence the minus one.
        EXPECT_EQ(Rows()[static_cast<size_t>(rank - 1)], Row(c).text) << "the row sits at its rank";
    }
    EXPECT_EQ(ranks, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(RankingTest, NoRankingLeavesTheRowsAsTheyWere) {
    BootRace();
    // A marker text: had the row been rewritten, it would be gone.
    Row("Red").text = "kept";
    // Switched on first, so that the call has something to hide and the check below means
    // something.
    UIRanking::Instance->RankingPanel->SetActive(true);
    // With false no positions are returned, which the empty optional tells apart from an empty
    // map.
    EXPECT_FALSE(UIRanking::Instance->SetRanking(false).has_value());
    EXPECT_FALSE(UIRanking::Instance->RankingPanel->ActiveSelf());
    EXPECT_FALSE(UIRanking::Instance->RankingText->ActiveSelf());
    EXPECT_FALSE(UIRanking::Instance->PlayerBlue->transform().Parent()->gameObject().ActiveSelf());
    EXPECT_EQ(Row("Red").text, "kept");
}

TEST_F(RankingTest, TheMapHoldsEveryWheelByItsX) {
    BootRace();
    StartRace();
    // Red and Yellow share x = 40 on purpose: both must survive as separate entries, or the size
    // would be five.
    const float xs[] = {12, 40, 3, 40, 25, -2};
    for (int i = 0; i < 6; ++i) {
        const Vector3 p = Wheel(Colours[i]).transform().Position();
        Place(Colours[i], {xs[i], p.y, p.z});
    }
    const auto positions = UIRanking::Instance->SetRanking(true);
    ASSERT_TRUE(positions.has_value());
    ASSERT_EQ(positions->size(), 6u);
    for (int i = 0; i < 6; ++i) {
        bool found = false;
        // Read back from the wheel because the key is compared exactly, without a tolerance.
        const float x = Wheel(Colours[i]).transform().Position().x;
        // The key alone could not tell Red from Yellow, so the body must match as well.
        for (auto& [key, body] : *positions) found = found || (body.Same(&Wheel(Colours[i])) && key == x);
        EXPECT_TRUE(found) << Colours[i];
    }
    EXPECT_EQ(Row("Red").fontSize, 45);
}

TEST(PopupTest, OrdinalSuffixes) {
    const std::pair<int, const char*> cases[] = {{1, "st"},  {2, "nd"},  {3, "rd"},  {4, "th"},  {5, "th"},
                                                 {6, "th"},  {0, "th"},  {11, "th"}, {12, "th"}, {13, "th"},
                                                 {21, "th"}, {22, "th"}, {101, "th"}};
    for (auto [n, suffix] : cases) EXPECT_EQ(Popup::GetSuffix(n), suffix) << n;
}
