/*
 * Each frame, compares the collected rivals with the player by screen position and depth, picks a
 * target alpha and eases their renderers towards it. The rivals are gathered once, on the first
 * LateUpdate that has a player and wheel, and are held by raw pointers. Bots added to the player
 * later are not picked up.
 */
#include "field/rival_fade.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/input.h"
#include "platform/engine/time.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "racer/player.h"

void RivalFade::Collect() {
    _collected = true;
    for (const Ref<Rigidbody>& wheel : Racer->Bots) {
        if (!wheel || !wheel->transform().Parent()) continue;
        Rival r{&wheel->transform().Parent()->gameObject(), {}, 1};
        r.root->GetComponentsInChildren(r.renderers, true);
        _rivals.push_back(std::move(r));
    }
}

void RivalFade::LateUpdate() {
    if (!Racer || !Racer->Wheel) return;
    if (!_collected) Collect();
    const Camera* cam = Camera::main();
    if (!cam || _rivals.empty()) return;
    const float h = static_cast<float>(Input::ScreenHeight());
    // Pixels per world unit at depth 1.
    const float focal = h / (2 * std::tan(cam->fieldOfView * Math::Deg2Rad * 0.5f));
    const Vector3 lift(0, 1.0f, 0);  // the middle of wheel and rider
    const Vector3 p = cam->WorldToScreenPoint(Racer->Wheel->transform().Position() + lift);
    // Capped at 1 so a long frame lands on the target instead of passing it: 8 per second over 0.2
    // s would give 1.6.
    const float step = std::min(1.0f, FadeSpeed * Time::deltaTime());
    for (Rival& r : _rivals) {
        float target = 1;
        if (p.z > 0) {
            Player* bot = r.root->GetComponent<Player>();
            const Vector3 b = bot && bot->Wheel ? cam->WorldToScreenPoint(bot->Wheel->transform().Position() + lift)
                                                : Vector3(0, 0, -1);
            // The 0.3 margin keeps a rival riding level with the player opaque.
            if (b.z > 0 && b.z < p.z - 0.3f) {
                // Screen boxes of both racers: the rival's is larger, being nearer.
                const float bw = HalfWidth * focal / b.z, bh = HalfHeight * focal / b.z;
                const float pw = HalfWidth * focal / p.z, ph = HalfHeight * focal / p.z;
                // With a focal of 800, a rival at depth 5 and the player at 10 have half widths of
                // 112 and 56 pixels, so they overlap sideways when closer than 168.
                if (std::fabs(b.x - p.x) < bw + pw && std::fabs(b.y - p.y) < bh + ph) target = FadedAlpha;
            }
        }
        // Easing alone would creep on for many frames; the last 0.01 is snapped so settled rivals
        // can be skipped below.
        const float next = std::fabs(target - r.alpha) < 0.01f ? target : r.alpha + (target - r.alpha) * step;
        if (next == r.alpha) continue;
        r.alpha = next;
        // Through the renderers' fade: their materials stay shared, as the other racers' are.
        for (MeshRenderer* m : r.renderers)
            if (m) m->fade = next;
    }
}
