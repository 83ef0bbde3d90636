/*
 * Hides a diamond and stops its collisions when EnemyTrigger is called, then a routine brings both
 * back after RespawnTime. Start must have found the collider and renderer first.
 */
#include "track/diamond.h"

#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"

void Diamond::Start() {
    _box = GetComponent<BoxCollider>();
    _render = gameObject().GetComponentInChildren<MeshRenderer>();  // the gem may turn on a child
}

void Diamond::EnemyTrigger() {
    _box->SetEnabled(false);
    _render->SetEnabled(false);
    StartRoutine(Respawn());
}

Routine Diamond::Respawn() {
    co_await WaitForSeconds{RespawnTime};
    _box->SetEnabled(true);
    _render->SetEnabled(true);
}
