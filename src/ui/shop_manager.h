#pragma once
#include "core/singleton_base_class.h"

// Refreshes every item of the shop when shown and after each purchase.
class ShopManager : public SingletonBaseClass<ShopManager> {
public:
    // Scene settings
    Ref<GameObject> ShopItemsContainer;

    void UpdateShopItems();

    void OnEnable() override { UpdateShopItems(); }
};
