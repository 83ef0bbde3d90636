#pragma once
#include "platform/engine/component.h"

// Base of every shop item: refreshed by the shop after each purchase.
class ShopItemParent : public Component {
public:
    virtual void UpdateItem() {}
};
