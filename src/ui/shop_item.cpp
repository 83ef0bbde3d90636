/*
 * Shows and sells the levels of one upgrade, and shakes the card when a tap is refused. The saved
 * level drives both text and price; a purchase raises it and then refreshes the whole shop. The
 * shake runs on its own countdown, moving the card around a remembered resting place.
 */
#include "ui/shop_item.h"

#include <algorithm>
#include <cmath>

#include "core/collectibles_manager.h"
#include "core/player_prefs_manager.h"
#include "platform/engine/time.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/shop_manager.h"
#include "ui/sound_manager.h"

bool ShopItem::IsAtMax() const {
    // The level counts upgrades owned and also indexes the next one's price: with 3 prices, levels
    // 0 to 2 can be bought and 3 is the maximum.
    return PlayerPrefsManager::GetPowerupLevel(ItemPlayerPrefKey) >= static_cast<int>(LevelsPrices.size());
}

void ShopItem::UpdateItem() {
    const int i = PlayerPrefsManager::GetPowerupLevel(ItemPlayerPrefKey);
    if (OwnedText) OwnedText->text = i > 0 ? "LV " + std::to_string(i) : "";
    const bool max = IsAtMax();
    if (!max) {
        // LevelsTexts needs an entry for each price, as both are read at the same index.
        const int price = LevelsPrices[static_cast<size_t>(i)];
        LevelText->text = LevelsTexts[static_cast<size_t>(i)];
        PriceText->text = std::to_string(price);
        ItemButton->interactable = PlayerPrefsManager::GetCollectibles() >= price;
    } else {
        LevelText->text = "MAX";
        ItemButton->interactable = false;
    }
    // Nothing is left to pay for: the card shows no price at all.
    PriceText->gameObject().SetActive(!max);
    if (PriceIcon) PriceIcon->gameObject().SetActive(!max);
}

void ShopItem::BuyUpgrade() {
    const int i = PlayerPrefsManager::GetPowerupLevel(ItemPlayerPrefKey);
    if (i >= static_cast<int>(LevelsPrices.size())) return;
    const int price = LevelsPrices[static_cast<size_t>(i)];
    // The transaction is tried only when the balance covers the price.
    const bool ok = PlayerPrefsManager::GetCollectibles() >= price && CollectiblesManager::Instance->MakeTransaction(price);
    // Failed attempts are reported too; only a paid one goes on to raise the level.
    Purchased.Invoke(ItemPlayerPrefKey, price, ok);
    if (!ok) return;
    PlayerPrefsManager::SetPowerupLevel(ItemPlayerPrefKey, i + 1);
    ShopManager::Instance->UpdateShopItems();
}

void ShopItem::RefuseTap() {
    if (IsAtMax()) return;  // a finished upgrade just takes the tap
    auto* rt = GetComponent<RectTransform>();
    // Taken only at rest: a tap during a shake would otherwise store a shifted position, and the
    // card would drift.
    if (!_shaking && rt) _restX = rt->anchoredPosition.x;
    _shaking = rt != nullptr;
    _shakeLeft = ShakeDuration;
    if (SoundManager::Instance) SoundManager::Instance->PlayFail();
}

float ShopItem::ShakeOffset() const {
    if (_shakeLeft <= 0) return 0;
    // The swing shrinks with the time left: a sixteenth of the way in, the first peak is 15/16 of
    // ShakeAmplitude.
    const float t = ShakeDuration - _shakeLeft;
    // Four swings that die away, so the card comes to rest where it was.
    return ShakeAmplitude * (_shakeLeft / ShakeDuration) * std::sin(t / ShakeDuration * 4 * 2 * 3.14159265f);
}

void ShopItem::Update() {
    if (!_shaking) return;
    _shakeLeft = std::max(0.0f, _shakeLeft - Time::deltaTime());
    PlaceShake();
}

void ShopItem::OnDisable() {
    // Ends a running shake at once, so a card hidden halfway is back in place when shown again.
    _shakeLeft = 0;
    PlaceShake();
}

void ShopItem::PlaceShake() {
    if (!_shaking) return;
    if (auto* rt = GetComponent<RectTransform>()) rt->anchoredPosition.x = _restX + ShakeOffset();
    // Cleared after placing, so the last call, with offset 0, still puts the card exactly at rest.
    _shaking = _shakeLeft > 0;
}
