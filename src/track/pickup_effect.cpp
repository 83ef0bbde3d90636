/*
 * Plays its particles, reports where it appeared, and destroys its whole object after Lifetime
 * seconds.
 */
#include "track/pickup_effect.h"

#include "platform/render/particle_system.h"

void PickupEffect::Start() {
    if (auto* p = GetComponent<ParticleSystem>()) p->Play();
    OnSpawned.Invoke(transform().Position());
    StartRoutine(Expire());
}

Routine PickupEffect::Expire() {
    co_await WaitForSeconds{Lifetime};
    Destroy(gameObject());
}
