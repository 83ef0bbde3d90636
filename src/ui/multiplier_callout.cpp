#include "ui/multiplier_callout.h"

#include <cmath>
#include <string>

#include "core/game_manager.h"
#include "core/tags.h"
#include "platform/engine/time.h"
#include "platform/ui/text.h"
#include "racer/player.h"

namespace {
int PlayersPlace() {
    GameObject* wheel = GameObject::FindWithTag(tags::MainPlayerWheel);
    Transform* root = wheel ? wheel->transform().Parent() : nullptr;
    const Player* racer = root ? root->gameObject().GetComponent<Player>() : nullptr;
    return racer ? racer->Place() : 0;
}

std::string Ordinal(int n) {
    const int tens = n % 100;
    const char* suffix = (tens >= 11 && tens <= 13) ? "TH"
                         : n % 10 == 1              ? "ST"
                         : n % 10 == 2              ? "ND"
                         : n % 10 == 3              ? "RD"
                                                    : "TH";
    return std::to_string(n) + suffix;
}
}  // namespace

void MultiplierCallout::OnEnable() {
    _elapsed = 0;
    if (!Label) return;
    const int place = PlayersPlace();
    if (place > 1) {
        // Not first: no bricks, the place itself is the news.
        Label->text = Ordinal(place);
        Label->color = Color(1, 1, 1, 1);
    } else {
        // The reward counts one more than the label (the brick labelled x3 pays four times); the
        // player reads the label, so the callout shows that.
        const int label = place == 1 && GameManager::Instance ? GameManager::Instance->EndingMultiplier() - 1 : 0;
        Label->text = label > 0 ? std::string("x").append(std::to_string(label)).append("!") : "";
        Label->color = WinColour;
    }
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
