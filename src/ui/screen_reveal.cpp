/*
 * Restarts its clock on every enable and sets each group's alpha from it. Applying at once in
 * OnEnable keeps the last showing's alphas from lingering.
 */
#include "ui/screen_reveal.h"

#include "platform/engine/time.h"
#include "platform/ui/canvas_group.h"

void ScreenReveal::OnEnable() {
    _elapsed = 0;
    Apply();
}

void ScreenReveal::Update() {
    _elapsed += Time::deltaTime();
    Apply();
}

void ScreenReveal::Apply() {
    for (Step& s : Steps) {
        if (!s.group) continue;
        const float t = s.duration > 0 ? Math::Clamp01((_elapsed - s.delay) / s.duration)
                                       : (_elapsed >= s.delay ? 1.0f : 0.0f);
        // A quarter of the way through, the alpha is about 0.16; halfway it is 0.5.
        s.group->alpha = t * t * (3 - 2 * t);  // eased at both ends
    }
}
