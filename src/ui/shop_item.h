#pragma once
// An upgrade with priced steps; its purchase level is a saved entry.
#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "ui/shop_item_parent.h"

class Button;
class Text;

class ShopItem : public ShopItemParent {
public:
    // Scene settings
    Ref<Button> ItemButton;
    Ref<Text> LevelText;
    Ref<Text> PriceText;
    Ref<Text> OwnedText;  // the level owned ("LV 2"); may be unset
    std::string ItemPlayerPrefKey;
    std::vector<int> LevelsPrices;
    std::vector<std::string> LevelsTexts;

    void UpdateItem() override;
    void BuyUpgrade();
    // Raised on every purchase attempt with its price and whether it went through (the trace).
    static inline Event<const std::string&, int, bool> Purchased;
};
