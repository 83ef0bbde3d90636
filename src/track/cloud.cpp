/*
 * Fades clouds in as the player's wheel nears and makes the rideable ones solid once the wheel
 * drops into them. Both cloud kinds run the same distance fade each frame. A rideable cloud leaves
 * it when its child trigger calls Trigger, and a routine then takes over the alpha.
 */
#include "track/cloud.h"

#include <algorithm>

#include "core/tags.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"

namespace {
Ref<Rigidbody> PlayerWheel() {
    GameObject* g = GameObject::Find(names::WheelBlue);
    return g ? Ref<Rigidbody>(g->GetComponent<Rigidbody>()) : Ref<Rigidbody>();
}
}  // namespace

void Cloud::DistanceFade(MeshRenderer& render, const Transform& cloud, const Rigidbody& player) {
    // Fading starts 115 units before the cloud: d = 90 gives alpha 0.1, and from d = 80 on, also
    // once the player is past, it stays at 0.2.
    const float d = (cloud.Position().x - 15) - player.transform().Position().x;
    if (d >= 100) return;
    render.SetEnabled(true);
    Material& m = render.material();
    m.color.a = std::clamp((100 - d) * 0.01f, 0.0f, 0.2f);
}

void Cloud::Start() {
    _coll = GetComponent<MeshCollider>();
    _coll->SetEnabled(false);
    _player = PlayerWheel();
    _render = GetComponent<MeshRenderer>();
    _render->material().color.a = 0;
}

void Cloud::Update() {
    // Once appeared, the distance fade must stop, or it would pull the alpha back to 0.2 while
    // Appear raises it.
    if (!_appeared && _player) DistanceFade(*_render, transform(), *_player);
}

void Cloud::Trigger() {
    _appeared = true;
    _coll->SetEnabled(true);
    StartRoutine(Appear());
}

Routine Cloud::Appear() {
    Material& m = _render->material();
    for (float i = 0; i < 1; i += 0.1f) {
        m.SetColor(Material::EmissionColor, Color(1 - i, 1 - i, 1 - i, 1));
        // The growing i adds up: from 0.2 the alpha goes 0.2, 0.3, 0.5, 0.8, then 1.
        m.color.a = std::clamp(m.color.a + i, 0.0f, 1.0f);
        co_await WaitForSeconds{0.003f};
    }
}

void CloudTrigger::OnTriggerStay(Collider& other) {
    if (trig || other.gameObject().name != names::WheelBlue) return;
    Rigidbody* body = other.AttachedRigidbody();
    // Only a wheel falling faster than 1 counts, so rolling or rising through the volume leaves
    // the cloud unsolid.
    if (!body || !(body->Velocity().y < -1)) return;
    trig = true;
    transform().Parent()->gameObject().GetComponent<Cloud>()->Trigger();
}

void CloudDecorative::Start() {
    _player = PlayerWheel();
    _render = GetComponent<MeshRenderer>();
    _render->SetEnabled(false);
}

void CloudDecorative::Update() {
    if (_player) Cloud::DistanceFade(*_render, transform(), *_player);
}
