#pragma once
// Contacts of a sphere (a wheel) with a triangle mesh (the track), found as Bullet's general
// convex-versus-mesh pair finds them, triangle by triangle in the same order with the same
// arithmetic, but without asking the dispatcher for a sphere-triangle algorithm, and giving
// it back, for every triangle near the wheel. The same contacts, to the bit.
class btCollisionDispatcher;

namespace physics_detail {
// From now on for every new pair of a sphere and a triangle mesh, either way round.
void UseSphereMeshContacts(btCollisionDispatcher& dispatcher);
}  // namespace physics_detail
