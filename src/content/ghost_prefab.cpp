/*
 * Builds the ghost rider and the button that switches ghosts. The Ghost component sits on an outer
 * holder and is given the player's wheel to refer to and the visible rider to control. The switch
 * is a button whose click is passed on to a GhostSwitch on the same object.
 */
#include "content/ghost_prefab.h"

#include "content/palette.h"
#include "content/racer_prefab.h"
#include "content/ui_factory.h"
#include "field/ghost.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "ui/ghost_switch.h"
#include "platform/engine/game_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"

namespace {
constexpr float Alpha = 0.38f;

void Show(GameObject& g, MeshPtr mesh, Color c) {
    auto& r = g.AddComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    // The colour is a copy, so the shared palette entry keeps its own alpha.
    c.a = Alpha;
    r.sharedMaterial = std::make_shared<Material>(g.name, c);
}

GameObject& Part(const char* name, GameObject& parent, Vector3 at) {
    GameObject& g = GameObject::Create(name, &parent.transform());
    g.transform().SetLocalPosition(at);
    return g;
}
}  // namespace

void BuildGhost(Transform& parent, GameObject& playerWheel) {
    using racer_settings::WheelRadius;
    GameObject& holder = GameObject::Create("Ghost", &parent);
    auto& ghost = holder.AddComponent<Ghost>();
    ghost.PlayerWheel = playerWheel;
    GameObject& rider = GameObject::Create("GhostRider", &holder.transform());
    GameObject& wheel = Part("GhostWheel", rider, {0, 0, 0});
    wheel.transform().SetLocalEulerAngles({-90, 0, 0});
    Show(wheel, MeshBuilder::Cylinder(WheelRadius, 0.34f, 20), palette::PlayerBlue);
    // Parts stack upward from the seat: legs span 0 to 0.5 above it, the body 0.47 to 0.97, and
    // the helmet 0.98 to 1.42.
    const float seat = WheelRadius + 0.05f;
    Show(Part("GhostLegs", rider, {0, seat + 0.25f, 0}), MeshBuilder::Box({0.22f, 0.5f, 0.34f}), palette::PlayerBlue);
    Show(Part("GhostBody", rider, {0, seat + 0.72f, 0}), MeshBuilder::Box({0.34f, 0.5f, 0.46f}), palette::PlayerBlue);
    Show(Part("GhostHelmet", rider, {0, seat + 1.2f, 0}), MeshBuilder::Sphere(0.22f, 10, 6), palette::White);
    ghost.Rider = rider;
    // Just the rider starts hidden; the holder with the Ghost component stays active.
    rider.SetActive(false);
}

void BuildGhostSwitch(Transform& panel) {
    using namespace ui_factory;
    Button& button = PushButton("GhostButton", panel, At({0.5f, 0.5f}, {0, 0}, {130, 130}), "", palette::Soft, nullptr);
    auto& ghosts = button.gameObject().AddComponent<GhostSwitch>();
    // The listener holds a Ref and tests it, so a click after the switch is gone does nothing.
    button.onClick.AddListener([r = Ref<GhostSwitch>(&ghosts)] {
        if (r) r->Switch();
    });
    Label("GhostIcon", button.transform(), Fill(), "\u25CC", 84, palette::PlayerBlue);
    // Created after GhostIcon in the same area; GhostSwitch gets this one as its OffIcon.
    ghosts.OffIcon = Label("GhostOffIcon", button.transform(), Fill(), "\u2715", 80, palette::Warn).gameObject();
}
