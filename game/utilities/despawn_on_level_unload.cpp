// The first level-unloading signal after each enable returns the object.
#include "game/utilities/despawn_on_level_unload.h"

#include "framework/core/managers/managers.h"
#include "game/app_managers/m_pool.h"
#include "game/app_managers/m_world.h"

namespace Veltra::Utilities {

// Subscribes at each enable to the world's LevelUnloading and hands the object to the pool at the
// first signal, if a pool resolves. Without a world manager at that moment, nothing is subscribed
// until the next enable.
void DespawnOnLevelUnload::OnEnable() {
    using Brimlet::Core::ManagersCore::Managers;
    _despawnDisposable.Clear();
    AppManagers::MWorld* world = Managers::Resolve<AppManagers::MWorld>();
    if (world == nullptr) {
        return;
    }
    _despawnDisposable.Add(world->LevelUnloading.AsObservable().First().Subscribe([this] {
        if (auto* pool = Managers::Resolve<AppManagers::MPool>()) {
            pool->Despawn(GetGameObject());
        }
    }));
}

}  // namespace Veltra::Utilities
