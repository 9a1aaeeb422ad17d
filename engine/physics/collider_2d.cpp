// Collider2D membership in the 2D world.
#include "engine/physics/collider_2d.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/physics/detail/world_2d.h"

namespace Engine {

// Ties a collider to the Box2D world: enabling adds a body, disabling or destroying removes it. An
// object disabled before its destruction reaches Remove twice, and the second call returns at once
// because the body is gone. A new offset marks the shape dirty, and the rebuild waits for the next
// sync.
Collider2D::~Collider2D() {
    detail::World2D::Get().Remove(*this);
}

void Collider2D::SetLayer(int layer) {
    // Needs no MarkShapeDirty: queries read the layer from the collider, not from its fixtures.
    _layer = std::clamp(layer, 0, 31);
}

void Collider2D::SetOffset(glm::vec2 offset) {
    _offset = offset;
    MarkShapeDirty();
}

void Collider2D::OnEnable() {
    detail::World2D::Get().Add(*this);
}

void Collider2D::OnDisable() {
    detail::World2D::Get().Remove(*this);
}

bool Collider2D::OverlapPoint(glm::vec2 point) const {
    auto& self = const_cast<Collider2D&>(*this);  // syncing the body is not a change of state
    // Syncs this body alone, as no other collider matters here; a disabled collider has no body
    // and contains no point.
    if (!detail::World2D::Get().SyncOne(self)) {
        return false;
    }
    for (const b2Fixture* f = _body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        if (f->TestPoint(b2Vec2(point.x, point.y))) {
            return true;
        }
    }
    return false;
}

}  // namespace Engine
