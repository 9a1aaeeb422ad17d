// The static pool entry point.
#include "game/utilities/pool.h"

#include "engine/core/log.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_pool.h"

namespace Veltra::Utilities {
namespace {
// Forwards spawn and despawn requests to the MPool that the manager registry resolves afresh on
// each call, so no pointer to it is kept between calls.
AppManagers::MPool* Resolve() {
    auto* pool = Brimlet::Core::ManagersCore::Managers::Resolve<AppManagers::MPool>();
    if (pool == nullptr) {
        Engine::Log::Error("[Pool]: Action failed. MPool is not initialized.");
    }
    return pool;
}
}  // namespace

Engine::Transform* Pool::Spawn(const Engine::Template& target, const glm::vec3& position,
                               const glm::quat& rotation) {
    AppManagers::MPool* pool = Resolve();
    // A null return tells the caller that no pool manager was resolved; Resolve has logged it by
    // then.
    return pool != nullptr ? &pool->Spawn(target, position, rotation) : nullptr;
}

void Pool::Despawn(Engine::GameObject& target) {
    // Without a manager the target stays as it is, and the logged error is the only sign.
    if (AppManagers::MPool* pool = Resolve()) {
        pool->Despawn(target);
    }
}

void Pool::Despawn(Engine::Component& target) {
    if (AppManagers::MPool* pool = Resolve()) {
        pool->Despawn(target);
    }
}

}  // namespace Veltra::Utilities
