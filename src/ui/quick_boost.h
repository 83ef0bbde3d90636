#pragma once
// A boosted start for the current level only.
#include "ui/shop_item_parent.h"

class Button;

class QuickBoost : public ShopItemParent {
public:
    // Scene settings
    Ref<Button> ItemButton;
    int Price = 0;

    void UpdateItem() override;
    void BuyUpgrade();

private:
    bool CanBuy() const;
};
