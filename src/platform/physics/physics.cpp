/*
 * Forwards each call to the running engine's world; since Current() makes one when there is none,
 * even asking whether two layers ignore each other installs a world.
 */
#include "platform/physics/physics.h"

#include "platform/physics/physics_world.h"

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit& hit,
                      bool hitTriggers) {
    return PhysicsWorld::Current().Raycast(origin, direction, maxDistance, layerMask, hit, hitTriggers);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { PhysicsWorld::Current().IgnoreLayerCollision(a, b, ignore); }

bool Physics::GetIgnoreLayerCollision(int a, int b) { return PhysicsWorld::Current().GetIgnoreLayerCollision(a, b); }
