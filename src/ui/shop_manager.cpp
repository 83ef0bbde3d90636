/*
 * Asks the container's direct children that carry a ShopItemParent to refresh; other children are
 * passed over.
 */
#include "ui/shop_manager.h"

#include "ui/shop_item_parent.h"

void ShopManager::UpdateShopItems() {
    if (!ShopItemsContainer) return;
    for (Transform* child : ShopItemsContainer->transform().Children())
        if (auto* item = child->gameObject().GetComponent<ShopItemParent>()) item->UpdateItem();
}
