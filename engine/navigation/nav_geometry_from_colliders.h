// The walkable static geometry of a level for its navigation mesh, read from its colliders.
#pragma once

#include "engine/navigation/nav_geometry.h"
#include "engine/physics/layer_mask.h"

namespace Engine {

class Transform;

// Every enabled (woken or not: a scene being built counts), solid box and mesh collider on an
// active object under `root` (itself included)
// whose layer is in `mask` and which no body moves, in world units. Spheres and capsules are
// left out: a level is not walked on them.
NavGeometry StaticGeometryFromColliders(const Transform& root, LayerMask mask = LayerMask::All());

}  // namespace Engine
