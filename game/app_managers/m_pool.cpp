// Spawning from and returning to the main pool; effect pre-warming at start.
#include "game/app_managers/m_pool.h"

#include "engine/core/game_object.h"
#include "engine/tasks/waits.h"

namespace Veltra::AppManagers {

// Passes spawn and despawn requests on to one main pool, and at start-up plays the listed effects
// once out of the way. Without a main pool the registration is aborted, because the overloads that
// take no pool dereference it. The pre-play spawns each effect, lets a frame pass and returns the
// instances, so they are back in the pool before initialization ends.
Engine::Task<> MPool::ManagerInitialization() {
    if (!_mainPool) {
        LogError("Main pool is not set");
        LogError("Initialization failed!");
        AbortRegistration();
        co_return;
    }
    co_await Engine::NextFrame();
    std::vector<Engine::Ref<Engine::Transform>> played;
    // Null entries are skipped. The quaternion is the identity, since glm takes w first, and the
    // position is 1000 on each axis.
    for (const Engine::Template* fx : _fxsToPrePlay) {
        if (fx != nullptr) {
            played.emplace_back(Spawn(*fx, glm::vec3(1000.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
        }
    }
    co_await Engine::NextFrame();
    for (const auto& instance : played) {
        // The reference is resolved again because a frame has passed and the instance may be gone
        // by now.
        if (Engine::Transform* t = instance.Get()) {
            Despawn(static_cast<Engine::Component&>(*t));
        }
    }
}

Engine::Transform& MPool::Spawn(const Engine::Template& target, Engine::TemplatePool& pool) {
    return pool.Spawn(target);
}

void MPool::Despawn(Engine::Transform& target, Engine::TemplatePool& pool) {
    // The pool re-parents its own instances under itself, keeping their world placement, and
    // leaves anything else where it is.
    pool.Despawn(target);
}

Engine::Transform& MPool::Spawn(const Engine::Template& target) {
    return _mainPool->Spawn(target);
}

Engine::Transform& MPool::Spawn(const Engine::Template& target, Engine::Transform* parent) {
    return _mainPool->Spawn(target, parent);
}

Engine::Transform& MPool::Spawn(const Engine::Template& target, const glm::vec3& position,
                                const glm::quat& rotation) {
    // The pose's first value is false for these coordinates and true in the overload that takes a
    // local position and rotation.
    return _mainPool->Spawn(target, nullptr, Engine::SpawnPose{false, position, rotation});
}

Engine::Transform& MPool::Spawn(const Engine::Template& target, const glm::vec3& position,
                                const glm::quat& rotation, Engine::Transform* parent) {
    return _mainPool->Spawn(target, parent, Engine::SpawnPose{false, position, rotation});
}

Engine::Transform& MPool::Spawn(const Engine::Template& target, Engine::Transform* parent,
                                const glm::vec3& localPosition, const glm::quat& localRotation) {
    return _mainPool->Spawn(target, parent, Engine::SpawnPose{true, localPosition, localRotation});
}

void MPool::Despawn(Engine::GameObject& target) {
    Despawn(target.GetTransform(), *_mainPool);
}

void MPool::Despawn(Engine::Component& target) {
    // Goes through the game object, so any of its components returns the whole object to the pool.
    Despawn(target.GetGameObject().GetTransform(), *_mainPool);
}

}  // namespace Veltra::AppManagers
