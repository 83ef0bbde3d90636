#pragma once
// An upgrade with priced steps; its purchase level is a saved entry.
#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "ui/shop_item_parent.h"

class Button;
class Graphic;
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
    Ref<Graphic> PriceIcon;                       // hidden with the price once the top level is owned; may be unset
    static constexpr float ShakeDuration = 0.3f;  // seconds of game time
    static constexpr float ShakeAmplitude = 8;    // canvas units, side to side

    // State
    bool IsAtMax() const;
    // The side-to-side offset of a refusal's shake now (0 when still).
    float ShakeOffset() const;

    void UpdateItem() override;
    void BuyUpgrade();
    // A tap on the card while it cannot be bought: it shakes with the fail sound when short of
    // diamonds, and buys nothing either way.
    void RefuseTap();
    void Update() override;
    void OnDisable() override;
    // Raised on every purchase attempt with its price and whether it went through (the trace).
    static inline Event<const std::string&, int, bool> Purchased;

private:
    void PlaceShake();
    float _shakeLeft = 0;
    bool _shaking = false;
    float _restX = 0;  // the card's own position, put back exactly when the shake ends
};
