/*
 * Sells the start boost to the player's racer, which is looked up afresh each time. UpdateItem
 * sets whether the button can be pressed; BuyUpgrade checks the balance, pays, switches the boost
 * on and refreshes the shop.
 */
#include "ui/quick_boost.h"

#include "core/collectibles_manager.h"
#include "core/player_prefs_manager.h"
#include "core/tags.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/button.h"
#include "racer/player.h"
#include "ui/shop_item.h"
#include "ui/shop_manager.h"

namespace {
Player* PlayerRacer() {
    GameObject* wheel = GameObject::Find(names::WheelBlue);
    // The racer sits on the wheel's parent; a wheel without a body counts as no player.
    if (!wheel || !wheel->GetComponent<Rigidbody>()) return nullptr;
    Transform* parent = wheel->transform().Parent();
    return parent ? parent->gameObject().GetComponent<Player>() : nullptr;
}
}  // namespace

bool QuickBoost::CanBuy() const {
    Player* p = PlayerRacer();
    return p && !p->IsStartBoostOn();
}

void QuickBoost::UpdateItem() { ItemButton->interactable = PlayerPrefsManager::GetCollectibles() >= Price && CanBuy(); }

void QuickBoost::BuyUpgrade() {
    if (PlayerPrefsManager::GetCollectibles() < Price) return;
    Player* p = PlayerRacer();
    // Checked before paying, so nothing is spent when there is no racer to boost.
    if (!p) return;
    const bool ok = CollectiblesManager::Instance->MakeTransaction(Price);
    // Raised for a refused payment too, with ok false.
    ShopItem::Purchased.Invoke("QuickBoost", Price, ok);
    if (!ok) return;
    p->StartBoostOn();
    ShopManager::Instance->UpdateShopItems();
}
