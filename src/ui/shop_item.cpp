#include "ui/shop_item.h"

#include "core/collectibles_manager.h"
#include "core/player_prefs_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "ui/shop_manager.h"

void ShopItem::UpdateItem() {
    const int i = PlayerPrefsManager::GetPowerupLevel(ItemPlayerPrefKey);
    if (OwnedText) OwnedText->text = i > 0 ? "LV " + std::to_string(i) : "";
    if (i < static_cast<int>(LevelsPrices.size())) {
        const int price = LevelsPrices[static_cast<size_t>(i)];
        LevelText->text = LevelsTexts[static_cast<size_t>(i)];
        PriceText->text = std::to_string(price);
        ItemButton->interactable = PlayerPrefsManager::GetCollectibles() >= price;
    } else {
        LevelText->text = "MAX";
        ItemButton->interactable = false;
    }
}

void ShopItem::BuyUpgrade() {
    const int i = PlayerPrefsManager::GetPowerupLevel(ItemPlayerPrefKey);
    if (i >= static_cast<int>(LevelsPrices.size())) return;
    const int price = LevelsPrices[static_cast<size_t>(i)];
    const bool ok = PlayerPrefsManager::GetCollectibles() >= price && CollectiblesManager::Instance->MakeTransaction(price);
    Purchased.Invoke(ItemPlayerPrefKey, price, ok);
    if (!ok) return;
    PlayerPrefsManager::SetPowerupLevel(ItemPlayerPrefKey, i + 1);
    ShopManager::Instance->UpdateShopItems();
}
