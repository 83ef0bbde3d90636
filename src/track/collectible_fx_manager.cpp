/*
 * Sends pooled effects flying from a world point. Bonus effects also get their value and text
 * after being placed, while diamonds keep the value set on them.
 */
#include "track/collectible_fx_manager.h"

#include "track/collectible_fx.h"

CollectibleFX* CollectibleFXManager::Take(GameObject& container, Vector3 worldPosition) {
    Transform& pool = container.transform();
    if (pool.ChildCount() == 0) return nullptr;
    // The one used longest ago is last: move it to the front and send it off again.
    Transform& fx = pool.GetChild(pool.ChildCount() - 1);
    // With children A, B, C this takes C and leaves C, A, B; an effect still in flight is reused
    // when its turn comes.
    fx.SetAsFirstSibling();
    fx.gameObject().SetActive(true);
    auto* effect = fx.gameObject().GetComponent<CollectibleFX>();
    effect->SetTarget(worldPosition);
    return effect;
}

void CollectibleFXManager::TriggerBonus(Vector3 worldPosition, int value) {
    // Raised before the pool is looked at, so listeners hear of the bonus even when no effect can
    // be shown.
    BonusStarted.Invoke(value);
    if (!BonusContainer) return;
    if (CollectibleFX* fx = Take(*BonusContainer, worldPosition)) {
        fx->Value = value;
        fx->SetText();
    }
}

void CollectibleFXManager::AddDiamond(Vector3 worldPosition) {
    if (CollectiblesContainer) Take(*CollectiblesContainer, worldPosition);
}
