// Whole games on the real levels, played by the autopilot through the same input a player uses.
#include <cmath>
#include <map>

#include "app/lib/autopilot.h"
#include "core/collectibles_manager.h"
#include "core/player_prefs_manager.h"
#include "core/tags.h"
#include "field/ui_ranking.h"
#include "racer/player_road.h"
#include "racer/player_roll.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/game_fixture.h"
#include "track/collectible_fx_manager.h"
#include "ui/shop_item.h"

namespace {
class CampaignTest : public GameTest {
protected:
    // Frames with the autopilot on until the state is reached or the time runs out.
    bool PlayUntil(GameState want, float seconds) {
        const double end = Engine::Get().time() + seconds;
        while (Engine::Get().time() < end) {
            pilot.BeforeFrame();
            Engine::Get().Frame(1.0f / 60);
            Input::EndFrame();
            if (State() == want) return true;
        }
        return false;
    }
    static bool Interactable(const std::string& name) {
        return GameObject::Find(name)->GetComponent<Button>()->interactable;
    }
    Autopilot pilot;
};
}  // namespace

TEST_F(CampaignTest, BoughtBonusUpgradeFeedsTheFirstPlaceRewardAndTheRewardIsKept) {
    pilot.tapsContinue = false;
    std::vector<std::string> ranking;
    const int rankingId = UIRanking::RankingShown.AddListener([&](const std::vector<std::string>& r) { ranking = r; });
    std::vector<int> bonuses;
    const int bonusId = CollectibleFXManager::BonusArrived.AddListener([&](int v) { bonuses.push_back(v); });
    int multiplier = 0;
    const int multId = GameManager::MultiplierSet.AddListener([&](int m) { multiplier = m; });

    Boot();
    ASSERT_TRUE(PlayUntil(GameState::Win, 60)) << "level 1 is won";
    RunFor(3);  // the (empty) tutorial bonus flies home
    const int afterLevel1 = PlayerPrefsManager::GetCollectibles();
    ASSERT_GE(afterLevel1, 5) << "the tutorial pays for the first bonus step";

    Tap("NextButton");
    Frames(2);
    EXPECT_TRUE(Visible("PlayerLoading"));
    EXPECT_FALSE(Visible("ScreenShop"));
    RunFor(1.6f);
    ASSERT_TRUE(Visible("ScreenShop"));
    EXPECT_TRUE(Interactable("ShopItem_Coins"));
    EXPECT_EQ(Interactable("ShopItem_Push"), afterLevel1 >= 10);
    Tap("ShopItem_Coins");
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), afterLevel1 - 5);
    EXPECT_EQ(PlayerPrefsManager::GetPowerupLevel("Coins"), 1);
    EXPECT_EQ(GameObject::Find("ShopLevel_Coins")->GetComponent<Text>()->text, "+20%");
    EXPECT_EQ(Interactable("ShopItem_Coins"), afterLevel1 - 5 >= 25) << "the next step's price";
    EXPECT_EQ(Interactable("ShopItem_Push"), afterLevel1 - 5 >= 10) << "every item follows the new amount";

    ASSERT_TRUE(PlayUntil(GameState::Win, 100)) << "level 2 is won";
    const int multiplierAtWin = multiplier;  // a wheel rolling back may enter more bricks later
    ASSERT_FALSE(ranking.empty());
    EXPECT_EQ(ranking.front(), "1. YOU");
    EXPECT_GT(multiplierAtWin, 1) << "the winner rolled into the bricks";
    const int levelDiamonds = CollectiblesManager::Instance->GetLevelScore();
    const int bonus = GameManager::ComputeReward(1, levelDiamonds, multiplierAtWin).bonus;
    EXPECT_GT(bonus, 0);
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), afterLevel1 - 5 + levelDiamonds + bonus)
        << "the bonus is credited and saved at the win";
    RunFor(4);
    ASSERT_EQ(bonuses.size(), 2u);
    EXPECT_EQ(bonuses[1], bonus) << "the flight shows the same bonus arriving";
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), afterLevel1 - 5 + levelDiamonds + bonus);

    UIRanking::RankingShown.RemoveListener(rankingId);
    CollectibleFXManager::BonusArrived.RemoveListener(bonusId);
    GameManager::MultiplierSet.RemoveListener(multId);
}

// The same race of level 2 won with each saved push: the multiplier of the brick the winner
// came to rest on. Past the goal the speed cap must not clip the push away, and the wall must
// be long enough that an unpushed winner stops well short of its last brick.
TEST_F(CampaignTest, EachLevelOfPushCarriesTheWinnerFurtherIntoTheWall) {
    const int lastBrickPays = 51;  // level 2's wall holds 50 bricks
    std::map<int, int> reached;
    for (int push : {0, 1, 6, 40}) {
        TearDown();
        SetUp();
        pilot = Autopilot{};
        pilot.tapsContinue = false;
        int multiplier = 0;
        std::vector<std::string> ranking;
        const int rankingId = UIRanking::RankingShown.AddListener([&](const std::vector<std::string>& r) { ranking = r; });
        const int multId = GameManager::MultiplierSet.AddListener([&](int m) { multiplier = m; });
        PlayerPrefs::SetInt("Level", 2);
        PlayerPrefs::SetInt("Push", push);
        Random::InitState(3);  // a race the autopilot wins
        Boot();
        const bool won = PlayUntil(GameState::Win, 100);
        UIRanking::RankingShown.RemoveListener(rankingId);
        GameManager::MultiplierSet.RemoveListener(multId);
        ASSERT_TRUE(won) << "push " << push;
        ASSERT_FALSE(ranking.empty());
        ASSERT_EQ(ranking.front(), "1. YOU") << "push " << push << ": only a first place is pushed";
        reached[push] = multiplier;
    }
    EXPECT_GT(reached[0], 10) << "the unpushed winner rolls well into the wall";
    EXPECT_LT(reached[0], lastBrickPays - 10) << "and stops well before its last brick";
    EXPECT_GT(reached[1], reached[0]);
    EXPECT_GT(reached[6], reached[1]);
    EXPECT_LT(reached[6], lastBrickPays) << "every level the shop sells still gains";
    EXPECT_GT(reached[40], reached[6]);
}

TEST_F(CampaignTest, BelowFirstPlaceTheWheelIsBrakedAndNoBricksAreBuilt) {
    PlayerPrefs::SetInt("Level", 2);
    pilot.tapsContinue = false;
    std::vector<std::string> ranking;
    const int rankingId = UIRanking::RankingShown.AddListener([&](const std::vector<std::string>& r) { ranking = r; });
    Boot();
    RunFor(0.5f);
    // A player held well under the bots' top speed cannot finish first.
    GameAssets::Get().Tuning()->SetDEBUG_MaxSpeed(14);
    ASSERT_TRUE(PlayUntil(GameState::Win, 120));
    ASSERT_FALSE(ranking.empty());
    EXPECT_NE(ranking.front(), "1. YOU");
    GameObject* wheel = GameObject::Find("Wheel_Blue");
    auto* roll = wheel->transform().Parent()->gameObject().GetComponent<PlayerRoll>();
    EXPECT_TRUE(roll->IsEnding()) << "the finish brake is on";
    EXPECT_EQ(GameObject::Find("BricksEnding")->transform().ChildCount(), 0) << "no wall for a lower place";
    UIRanking::RankingShown.RemoveListener(rankingId);
}

// The autopilot weighs only the pads and diamonds in reach ahead, found among them sorted by
// where they lie; one that moves is weighed where it is now, not where it was sorted.
TEST_F(CampaignTest, APadMovedIntoReachIsSteeredFor) {
    PlayerPrefs::SetInt("Level", 2);
    pilot.tapsContinue = false;
    Boot();
    ASSERT_TRUE(PlayUntil(GameState::Play, 10));
    const auto drive = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            pilot.BeforeFrame();
            Engine::Get().Frame(1.0f / 60);
            Input::EndFrame();
        }
    };
    drive(30);  // the autopilot has looked over the level and sorted what it saw
    GameObject* wheel = GameObject::Find(names::WheelBlue);
    ASSERT_NE(wheel, nullptr);
    auto* road = wheel->transform().Parent()->gameObject().GetComponent<PlayerRoad>();
    ASSERT_NE(road, nullptr);
    const std::vector<GameObject*> pads = GameObject::FindGameObjectsWithTag(tags::Boost);
    ASSERT_FALSE(pads.empty());
    // Everything else out of the way, and one pad brought from far down the track to a lane
    // three units aside, just ahead.
    for (GameObject* g : GameObject::FindGameObjectsWithTag(tags::Diamond)) g->SetActive(false);
    for (size_t i = 1; i < pads.size(); ++i) pads[i]->SetActive(false);
    const Vector3 w = wheel->transform().Position();
    const float padZ = w.z > 0 ? w.z - 3 : w.z + 3;
    pads[0]->transform().SetPosition({w.x + 14, pads[0]->transform().Position().y, padZ});
    const float before = road->TargetZ();
    drive(30);
    EXPECT_LT(std::fabs(road->TargetZ() - padZ), 1.0f)
        << "steering for the pad at z " << padZ << ": the target went from " << before << " to " << road->TargetZ();
}
