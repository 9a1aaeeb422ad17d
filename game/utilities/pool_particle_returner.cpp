// A delayed return started at every enable; it ends with the object's disabling.
#include "game/utilities/pool_particle_returner.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render3d/particle_system.h"
#include "framework/core/managers/managers.h"
#include "framework/utilities/cor_col.h"
#include "game/app_managers/m_pool.h"

namespace Veltra::Utilities {

using Brimlet::Core::ManagersCore::Managers;

// Each enable starts one delayed routine that hands the object to the pool manager. The particle
// system and the manager are both looked up early and again at the point of use, so neither lookup
// has to come first.
void PoolParticleReturner::Awake() {
    _particleSystem = GetGameObject().GetComponent<Engine::ParticleSystem>();
}

void PoolParticleReturner::Start() {
    if (_mPool == nullptr) {
        _mPool = Managers::Resolve<AppManagers::MPool>();
    }
}

float PoolParticleReturner::ReturnDelay() const {
    if (_overrideReturnTime) {
        return _returnTime;
    }
    if (_particleSystem == nullptr) {
        return 0.0f;
    }
    // A particle emitted at the very end still lives out its life: duration 2 and longest lifetime
    // 1.5 give 3.5 seconds.
    return _particleSystem->Main.Duration + _particleSystem->Main.StartLifetime.ConstantMax();
}

void PoolParticleReturner::OnEnable() {
    if (_particleSystem == nullptr) {
        _particleSystem = GetGameObject().GetComponent<Engine::ParticleSystem>();
    }
    // An override needs no particle system, so only the computed delay is refused here.
    if (!_overrideReturnTime && _particleSystem == nullptr) {
        LogError("No particle system on '" + GetGameObject().Name() + "'; it is not returned.");
        return;
    }
    Engine::StartRoutine(*this, Brimlet::Utilities::CorCol::DelayAction(ReturnDelay(), [this] {
        // A return due before the first frame's Start finds the pool itself.
        if (_mPool == nullptr) {
            _mPool = Managers::Resolve<AppManagers::MPool>();
        }
        // Without a pool manager the object stays active.
        if (_mPool != nullptr) {
            _mPool->Despawn(GetTransform());
        }
    }));
}

}  // namespace Veltra::Utilities
