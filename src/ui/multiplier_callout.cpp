#include "ui/multiplier_callout.h"

#include <cmath>
#include <string>

#include "core/game_manager.h"
#include "platform/engine/time.h"
#include "platform/ui/text.h"

void MultiplierCallout::OnEnable() {
    _elapsed = 0;
    if (!Label) return;
    // The reward counts one more than the label (the brick labelled x3 pays four times); the
    // player reads the label, so the callout shows that.
    const int label = GameManager::Instance ? GameManager::Instance->EndingMultiplier() - 1 : 0;
    Label->text = label > 0 ? "x" + std::to_string(label) + "!" : "";
    Size();
}

void MultiplierCallout::Update() {
    if (_elapsed > 1) return;  // settled
    _elapsed += Time::deltaTime();
    Size();
}

void MultiplierCallout::Size() {
    if (!Label) return;
    // Overshoots, then settles: 40 % to 125 % in a fifth of a second, back to full by 0.35 s.
    const float t = _elapsed;
    const float k = t < 0.2f ? 0.4f + 0.85f * (t / 0.2f) : t < 0.35f ? 1.25f - 0.25f * ((t - 0.2f) / 0.15f) : 1.0f;
    // Whole steps of 8 units: a few glyph bakes rather than one per frame.
    Label->fontSize = std::max(8, static_cast<int>(std::lround(FontSize * k / 8.0f)) * 8);
}
