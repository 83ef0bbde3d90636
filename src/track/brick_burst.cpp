/*
 * Breaks a brick in two stages: Smash places and tints the chunks at once, then FlyApart waits out
 * the flash before it swaps wall and label for them.
 */
#include "track/brick_burst.h"

#include "platform/render/particle_system.h"

namespace {
// Capped per channel: 0.9 times 1.25 gives 1.125, stored as 1.
Color Scaled(Color c, float k) {
    return Color(std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), 1);
}
}  // namespace

void BrickBurst::Smash(Vector3 at, Color colour) {
    if (_burst) return;
    _burst = true;
    if (Chunks) {
        Chunks->transform().SetPosition(at);
        Chunks->palette = {colour, Scaled(colour, 0.75f), Scaled(colour, 1.25f), Color(1, 1, 1, 1)};
    }
    StartRoutine(FlyApart());
}

Routine BrickBurst::FlyApart() {
    co_await WaitForSeconds{FlashSeconds};
    if (Wall) Wall->SetActive(false);
    if (Label) Label->SetActive(false);
    if (Chunks) {
        Chunks->gameObject().SetActive(true);
        Chunks->Play();
    }
}
