// World2D: the Box2D world that holds one static body per enabled 2D collider, kept in step
// with the colliders' transforms before each query.
#pragma once

#include <memory>
#include <vector>

class b2World;

namespace Engine {
class Collider2D;
}

namespace Engine::detail {

class World2D {
public:
    static World2D& Get();

    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);
    // Brings every body to its collider's current pose, scale, shape and layer.
    void Sync();
    b2World& Native() { return *_world; }
    // Rebuilds a collider's shapes if needed and places its body; false if it has no body.
    bool SyncOne(Collider2D& collider);

    World2D();
    ~World2D();

private:
    std::unique_ptr<b2World> _world;
    std::vector<Collider2D*> _colliders;
};

}  // namespace Engine::detail
