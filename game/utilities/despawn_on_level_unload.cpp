// The first level-unloading signal after each enable returns the object; enabled before the
// world manager registers, it waits for the manager.
#include "game/utilities/despawn_on_level_unload.h"

#include <functional>
#include <memory>

#include "engine/tasks/run_parallel.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_pool.h"
#include "game/app_managers/m_world.h"

namespace Veltra::Utilities {
namespace {

Engine::Task<> WaitForWorld(std::shared_ptr<bool> enabled,
                            std::function<void(AppManagers::MWorld&)> listen) {
    AppManagers::MWorld* world =
        co_await Brimlet::Core::ManagersCore::Managers::ResolveAsync<AppManagers::MWorld>();
    if (world != nullptr && *enabled) {
        listen(*world);
    }
}

}  // namespace

void DespawnOnLevelUnload::OnEnable() {
    using Brimlet::Core::ManagersCore::Managers;
    _despawnDisposable.Clear();
    auto listen = [this](AppManagers::MWorld& world) {
        _despawnDisposable.Add(world.LevelUnloading.AsObservable().First().Subscribe([this] {
            if (auto* pool = Managers::Resolve<AppManagers::MPool>()) {
                pool->Despawn(GetGameObject());
            }
        }));
    };
    if (AppManagers::MWorld* world = Managers::Resolve<AppManagers::MWorld>()) {
        listen(*world);
        return;
    }
    // One token per enable: a wait that outlives its enable listens to nothing.
    auto enabled = std::make_shared<bool>(true);
    _despawnDisposable.Add([enabled] { *enabled = false; });
    Engine::RunParallel(WaitForWorld(enabled, listen), this);
}

}  // namespace Veltra::Utilities
