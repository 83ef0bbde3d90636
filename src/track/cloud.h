#pragma once
// A rideable cloud: invisible at first, fading in as the player nears, and solid once the
// player's wheel falls into it.
#include "platform/engine/component.h"

class MeshCollider;
class MeshRenderer;
class Rigidbody;

class Cloud : public Component {
public:
    void Trigger();
    // Shared with decorative clouds: alpha rises as the player's wheel comes within range.
    static void DistanceFade(MeshRenderer& render, const Transform& cloud, const Rigidbody& player);

    void Start() override;
    void Update() override;

private:
    Routine Appear();

    Ref<MeshCollider> _coll;
    Ref<Rigidbody> _player;
    Ref<MeshRenderer> _render;
    bool _appeared = false;
};

// The rideable cloud's trigger volume, on a child of the cloud.
class CloudTrigger : public Component {
public:
    void OnTriggerStay(Collider& other) override;

private:
    bool trig = false;
};

// A cloud for the scenery: fades in, never solid.
class CloudDecorative : public Component {
public:
    CloudDecorative() { drawingOnly = true; }  // it only fades what is drawn
    void Start() override;
    void Update() override;

private:
    Ref<MeshRenderer> _render;
    Ref<Rigidbody> _player;
};
