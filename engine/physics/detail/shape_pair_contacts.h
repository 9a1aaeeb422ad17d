// Contact generation for the shape pairs the kit leans on: a sphere or a capsule against a box (a
// floor, a wall). Bullet sends these through its general convex test, which costs several times
// as much as the closed forms.
#pragma once

class btCollisionDispatcher;

namespace Engine::detail {

// Registers the sphere-box and capsule-box contact makers on `dispatcher`, in both orders. They
// live as long as the program.
void RegisterShapePairContacts(btCollisionDispatcher& dispatcher);

}  // namespace Engine::detail
