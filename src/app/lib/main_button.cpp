#include "app/lib/main_button.h"

#include <string>

#include "core/tags.h"
#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

std::optional<Vector2> MainButtonPoint() {
    // Not the restart button: a second Enter during a race must not throw the race away.
    for (const std::string name : {names::ScreenCTA, names::NextButton, names::TryAgainButton}) {
        GameObject* g = GameObject::Find(name);
        if (!g) continue;
        // The call-to-action takes taps only once the loading cover is gone.
        if (name == names::ScreenCTA && GameObject::Find(names::PlayerLoading)) continue;
        auto* rect = g->GetComponent<RectTransform>();
        if (!rect) continue;
        if (auto* s = g->GetComponent<Selectable>(); s && !s->IsInteractable()) continue;
        return rect->ScreenCenter();
    }
    return std::nullopt;
}
