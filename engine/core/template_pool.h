// TemplatePool: inactive instances of templates kept for reuse, handed out on spawn.
#pragma once

#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/templates.h"

namespace Engine {

class TemplatePool;

// Marks an instance with the template it came from and the pool that owns it.
class PooledInstance final : public Component {
    ENGINE_TYPE(Engine::PooledInstance, Component)
public:
    const Template* Source = nullptr;
    TemplatePool* Owner = nullptr;
    bool InPool = false;
};

// Where a spawned instance stands before it wakes: a world or a local position and rotation.
struct SpawnPose {
    bool Local = false;
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class TemplatePool final : public Behaviour {
    ENGINE_TYPE(Engine::TemplatePool, Behaviour)
public:
    // An instance of `target`, active, under `parent` (null: the scene root) at its template
    // pose. A free one is reused; otherwise a new one is made.
    Transform& Spawn(const Template& target, Transform* parent = nullptr);
    // The same, placed at `pose` before it is activated, so its OnEnable sees the place.
    Transform& Spawn(const Template& target, Transform* parent, const SpawnPose& pose);
    // Takes the instance back: inactive, under the pool. An object that did not come from this
    // pool is an error and is left alone; one already in the pool is ignored.
    void Despawn(Transform& instance);

    size_t FreeCount(const Template& target) const;

private:
    Transform& Take(const Template& target, Transform* parent, const SpawnPose* pose);

    std::unordered_map<const Template*, std::vector<Ref<GameObject>>> _free;
};

}  // namespace Engine
