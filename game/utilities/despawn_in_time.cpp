// Game-time timer started at every enable.
#include "game/utilities/despawn_in_time.h"

#include "engine/reactive/timers.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_pool.h"

namespace Veltra::Utilities {

// Restarts the countdown at each enable: the previous timer is dropped, and once _despawnTime has
// passed the object goes to the pool, if one resolves.
void DespawnInTime::OnEnable() {
    _timerDisposable.Clear();
    _timerDisposable.Add(Engine::Timer(_despawnTime).Subscribe([this] {
        if (auto* pool = Brimlet::Core::ManagersCore::Managers::Resolve<AppManagers::MPool>()) {
            pool->Despawn(GetGameObject());
        }
    }));
}

}  // namespace Veltra::Utilities
