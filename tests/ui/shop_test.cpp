// The shop: step texts and prices, "MAX", affordability from the saved diamonds, the quick boost.
#include "core/collectibles_manager.h"
#include "core/player_prefs_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "racer/player.h"
#include "support/game_fixture.h"
#include "ui/quick_boost.h"
#include "ui/shop_item.h"
#include "ui/shop_manager.h"
#include "ui/sound_manager.h"

namespace {
class ShopTest : public GameTest {
protected:
    // A shop of its own with one upgrade priced 100, 250, 500, beside the game's.
    void SetUp() override {
        GameTest::SetUp();
        // Saved before Boot, so the value is already there when the game starts.
        PlayerPrefs::SetInt("Level", 2);
        Boot();
        RunFor(1.6f);
        auto& root = GameObject::Create("TestShop");
        root.SetActive(false);
        shop = &root.AddComponent<ShopManager>();
        auto& items = GameObject::Create("Items", &root.transform());
        shop->ShopItemsContainer = items;
        // A child without a ShopItem, which the refresh has to pass over.
        GameObject::Create("NotAnItem", &items.transform());
        auto& itemObject = GameObject::Create("Item", &items.transform());
        item = &itemObject.AddComponent<ShopItem>();
        item->ItemButton = itemObject.AddComponent<Button>();
        item->LevelText = GameObject::Create("Level", &itemObject.transform()).AddComponent<Text>();
        item->PriceText = GameObject::Create("Price", &itemObject.transform()).AddComponent<Text>();
        item->ItemPlayerPrefKey = "Magnet";
        // The saved level is the index of the next step: level 0 shows SMALL at 100, level 2 shows
        // HUGE at 500, and level 3 is past the end and reads MAX. Prices and texts must therefore
        // have the same length.
        item->LevelsPrices = {100, 250, 500};
        item->LevelsTexts = {"SMALL", "BIG", "HUGE"};
    }
    // The test shop has no instance of its own: the game's ShopManager refreshes after purchases,
    // so the test refreshes its own shop by hand.
    void Refresh() { shop->UpdateShopItems(); }
    ShopManager* shop = nullptr;
    ShopItem* item = nullptr;
};
}  // namespace

TEST_F(ShopTest, UpgradeShowsEachStepThenMaxAndFollowsTheSavedDiamonds) {
    PlayerPrefs::SetInt("Collectibles", 99);
    Refresh();
    EXPECT_EQ(item->LevelText->text, "SMALL");
    EXPECT_EQ(item->PriceText->text, "100");
    EXPECT_FALSE(item->ItemButton->interactable) << "99 diamonds do not buy a step of 100";
    // Called directly, past the disabled button, so the purchase itself has to refuse when the
    // diamonds do not suffice.
    item->BuyUpgrade();
    EXPECT_EQ(PlayerPrefsManager::GetPowerupLevel("Magnet"), 0);

    PlayerPrefs::SetInt("Collectibles", 1000);
    // The saved count was written behind the manager's back; Init brings its own count in line
    // before anything is bought.
    CollectiblesManager::Instance->Init();
    // The first purchase costs 100 and shows BIG, the second costs 250 and shows HUGE, which
    // leaves 650 for the last step at 500.
    for (const char* expected : {"BIG", "HUGE"}) {
        item->BuyUpgrade();
        Refresh();
        EXPECT_EQ(item->LevelText->text, expected);
    }
    item->BuyUpgrade();
    Refresh();
    EXPECT_EQ(PlayerPrefsManager::GetPowerupLevel("Magnet"), 3);
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), 1000 - 100 - 250 - 500);
    EXPECT_EQ(item->LevelText->text, "MAX");
    EXPECT_EQ(item->PriceText->text, "500") << "the price keeps its last text";
    EXPECT_FALSE(item->ItemButton->interactable);
    item->BuyUpgrade();
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), 150) << "nothing is sold past the last step";
}

TEST_F(ShopTest, QuickBoostOnceALevelAndOnlyWithTheWheelThere) {
    auto* quick = GameObject::Find("QuickBoost")->GetComponent<QuickBoost>();
    // The price is 15, as the drop from 40 to 25 below shows, so 14 is one short.
    PlayerPrefs::SetInt("Collectibles", 14);
    quick->UpdateItem();
    EXPECT_FALSE(quick->ItemButton->interactable) << "fewer diamonds than its price";
    PlayerPrefs::SetInt("Collectibles", 40);
    CollectiblesManager::Instance->Init();
    quick->UpdateItem();
    EXPECT_TRUE(quick->ItemButton->interactable);
    Tap("QuickBoost");
    // The Player component sits on the parent of the wheel, not on the wheel itself.
    Player* player = GameObject::Find("Wheel_Blue")->transform().Parent()->gameObject().GetComponent<Player>();
    EXPECT_TRUE(player->IsStartBoostOn());
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), 25);
    // The 25 diamonds left would still pay for another boost, so it is the earlier purchase that
    // disables the button.
    EXPECT_FALSE(quick->ItemButton->interactable) << "bought for this level";

    Game().RestartLevel();
    RunFor(1.7f);
    // Fetched again because the restart builds a new racer and the old pointer no longer belongs
    // to it.
    player = GameObject::Find("Wheel_Blue")->transform().Parent()->gameObject().GetComponent<Player>();
    EXPECT_FALSE(player->IsStartBoostOn()) << "the next load has a fresh racer";

    // The 25 diamonds still cover the price, so a lack of money cannot explain the disabled
    // button.
    Destroy(*GameObject::Find("Wheel_Blue"));
    quick->UpdateItem();
    EXPECT_FALSE(quick->ItemButton->interactable) << "no wheel, nothing to boost";
}

// The game's own cards on the start screen: a card that cannot be bought takes the tap, so it never
// falls through to the tap that starts the level, and it buys and saves nothing.
TEST_F(ShopTest, UnaffordableCardTakesTheTapAndShakesWithTheFailSound) {
    ASSERT_TRUE(Visible("ScreenShop"));
    PlayerPrefs::SetInt("Collectibles", 3);  // below every card's first price
    CollectiblesManager::Instance->Init();
    ShopManager::Instance->UpdateShopItems();
    auto* card = GameObject::Find("ShopItem_Push")->GetComponent<ShopItem>();
    ASSERT_FALSE(card->ItemButton->interactable);
    // Taken before the tap, as the position the card must return to exactly.
    const float restX = card->GetComponent<RectTransform>()->anchoredPosition.x;
    std::vector<std::string> sounds;
    int purchases = 0;
    // Both listeners capture local variables, so they must be removed before the test returns. The
    // ASSERT lines, which return early, therefore all stand above this point.
    const int soundId = SoundManager::Played.AddListener([&](const std::string& s) { sounds.push_back(s); });
    const int buyId = ShopItem::Purchased.AddListener([&](const std::string&, int, bool) { ++purchases; });

    Tap("ShopItem_Push");
    // Three frames are enough for the shake to have moved the card but not to have ended; the 0.4
    // seconds further down let it finish.
    Frames(3);
    EXPECT_EQ(State(), GameState::Idle) << "the tap went through the card and started the level";
    EXPECT_EQ(purchases, 0);
    EXPECT_EQ(PlayerPrefsManager::GetPowerupLevel("Push"), 0);
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), 3);
    // Exactly one sound, so the refusal is heard once and no success is played.
    EXPECT_EQ(sounds, std::vector<std::string>{"Fail"});
    EXPECT_NE(card->GetComponent<RectTransform>()->anchoredPosition.x, restX) << "the card shakes";
    RunFor(0.4f);
    EXPECT_EQ(card->GetComponent<RectTransform>()->anchoredPosition.x, restX) << "and comes to rest where it was";

    // Shows that a tap can start the level from this very state, which gives the Idle check above
    // its meaning.
    Tap("TapToPlay");
    EXPECT_EQ(State(), GameState::Play) << "a tap beside the cards still starts the level";
    SoundManager::Played.RemoveListener(soundId);
    ShopItem::Purchased.RemoveListener(buyId);
}

TEST_F(ShopTest, CardAtTheTopLevelReadsMaxShowsNoPriceAndTakesTapsQuietly) {
    // Set directly to the top level of this card, so no purchases are needed to get there.
    PlayerPrefsManager::SetPowerupLevel("Coins", 6);
    PlayerPrefs::SetInt("Collectibles", 1000);
    CollectiblesManager::Instance->Init();
    ShopManager::Instance->UpdateShopItems();
    EXPECT_EQ(GameObject::Find("ShopLevel_Coins")->GetComponent<Text>()->text, "MAX");
    EXPECT_EQ(GameObject::Find("ShopOwned_Coins")->GetComponent<Text>()->text, "LV 6");
    // Unlike the item built in SetUp, whose price keeps its last text, the game's card hides its
    // price at the top level.
    EXPECT_FALSE(Visible("ShopPrice_Coins"));
    auto* card = GameObject::Find("ShopItem_Coins")->GetComponent<ShopItem>();
    EXPECT_FALSE(card->ItemButton->interactable);
    std::vector<std::string> sounds;
    const int soundId = SoundManager::Played.AddListener([&](const std::string& s) { sounds.push_back(s); });

    Tap("ShopItem_Coins");
    Frames(2);
    // The disabled card still takes the tap, so the level does not start behind it.
    EXPECT_EQ(State(), GameState::Idle);
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), 1000);
    EXPECT_TRUE(sounds.empty()) << "nothing is refused: there is nothing left to buy";
    // Separates this card from one that is merely too dear, which shakes and plays the fail sound.
    EXPECT_EQ(card->ShakeOffset(), 0);
    SoundManager::Played.RemoveListener(soundId);
}
