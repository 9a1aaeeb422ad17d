// MPool: the game's main object pool, its pre-warmed effects, and spawning and despawning.
#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/template_pool.h"
#include "framework/core/managers/manager.h"

namespace Veltra::AppManagers {

// Gives other managers one place to spawn and despawn pooled objects. Overloads with a pool
// argument work on that pool, the others on the main pool given at construction. Spawning returns
// a reference to the instance's transform, through which callers reach its game object and
// components.
class MPool final : public Brimlet::Core::ManagersCore::Manager<MPool> {
    ENGINE_TYPE(Veltra::AppManagers::MPool, Brimlet::Core::ManagersCore::Manager<MPool>)
public:
    // The templates are held as plain pointers and must outlive the warm-up in
    // ManagerInitialization. Null entries are allowed and skipped there.
    MPool(Engine::TemplatePool* mainPool, std::vector<const Engine::Template*> fxsToPrePlay)
        : _mainPool(mainPool), _fxsToPrePlay(std::move(fxsToPrePlay)) {}

    Engine::TemplatePool* MainPool() const { return _mainPool.Get(); }

    Engine::Transform& Spawn(const Engine::Template& target, Engine::TemplatePool& pool);
    void Despawn(Engine::Transform& target, Engine::TemplatePool& pool);

    Engine::Transform& Spawn(const Engine::Template& target);
    Engine::Transform& Spawn(const Engine::Template& target, Engine::Transform* parent);
    Engine::Transform& Spawn(const Engine::Template& target, const glm::vec3& position,
                             const glm::quat& rotation);
    Engine::Transform& Spawn(const Engine::Template& target, const glm::vec3& position,
                             const glm::quat& rotation, Engine::Transform* parent);
    // Argument order tells this overload from the one above: parent first means a local pose,
    // parent last a world pose.
    Engine::Transform& Spawn(const Engine::Template& target, Engine::Transform* parent,
                             const glm::vec3& localPosition, const glm::quat& localRotation);

    void Despawn(Engine::GameObject& target);
    // Any component of the instance.
    void Despawn(Engine::Component& target);

protected:
    Engine::Task<> ManagerInitialization() override;

private:
    Engine::Ref<Engine::TemplatePool> _mainPool;
    std::vector<const Engine::Template*> _fxsToPrePlay;
};

}  // namespace Veltra::AppManagers
