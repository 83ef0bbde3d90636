// The shop: step texts and prices, "MAX", affordability from the saved diamonds, the quick boost.
#include "core/collectibles_manager.h"
#include "core/player_prefs_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "racer/player.h"
#include "support/game_fixture.h"
#include "ui/quick_boost.h"
#include "ui/shop_item.h"
#include "ui/shop_manager.h"

namespace {
class ShopTest : public GameTest {
protected:
    // A shop of its own with one upgrade priced 100, 250, 500, beside the game's.
    void SetUp() override {
        GameTest::SetUp();
        PlayerPrefs::SetInt("Level", 2);
        Boot();
        RunFor(1.6f);
        auto& root = GameObject::Create("TestShop");
        root.SetActive(false);
        shop = &root.AddComponent<ShopManager>();
        auto& items = GameObject::Create("Items", &root.transform());
        shop->ShopItemsContainer = items;
        GameObject::Create("NotAnItem", &items.transform());
        auto& itemObject = GameObject::Create("Item", &items.transform());
        item = &itemObject.AddComponent<ShopItem>();
        item->ItemButton = itemObject.AddComponent<Button>();
        item->LevelText = GameObject::Create("Level", &itemObject.transform()).AddComponent<Text>();
        item->PriceText = GameObject::Create("Price", &itemObject.transform()).AddComponent<Text>();
        item->ItemPlayerPrefKey = "Magnet";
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
    item->BuyUpgrade();
    EXPECT_EQ(PlayerPrefsManager::GetPowerupLevel("Magnet"), 0);

    PlayerPrefs::SetInt("Collectibles", 1000);
    CollectiblesManager::Instance->Init();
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
    PlayerPrefs::SetInt("Collectibles", 14);
    quick->UpdateItem();
    EXPECT_FALSE(quick->ItemButton->interactable) << "fewer diamonds than its price";
    PlayerPrefs::SetInt("Collectibles", 40);
    CollectiblesManager::Instance->Init();
    quick->UpdateItem();
    EXPECT_TRUE(quick->ItemButton->interactable);
    Tap("QuickBoost");
    Player* player = GameObject::Find("Wheel_Blue")->transform().Parent()->gameObject().GetComponent<Player>();
    EXPECT_TRUE(player->IsStartBoostOn());
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), 25);
    EXPECT_FALSE(quick->ItemButton->interactable) << "bought for this level";

    Game().RestartLevel();
    RunFor(1.7f);
    player = GameObject::Find("Wheel_Blue")->transform().Parent()->gameObject().GetComponent<Player>();
    EXPECT_FALSE(player->IsStartBoostOn()) << "the next load has a fresh racer";

    Destroy(*GameObject::Find("Wheel_Blue"));
    quick->UpdateItem();
    EXPECT_FALSE(quick->ItemButton->interactable) << "no wheel, nothing to boost";
}
