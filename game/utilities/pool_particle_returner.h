// PoolParticleReturner: returns its particle effect to the pool once the effect has played out.
#pragma once

#include "engine/tasks/routine.h"
#include "framework/utilities/mb_with_log.h"

namespace Engine {
class ParticleSystem;
}

namespace Veltra::AppManagers {
class MPool;
}

namespace Veltra::Utilities {

class PoolParticleReturner final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::Utilities::PoolParticleReturner, Brimlet::Utilities::MBWithLog)
public:
    // The system on the same object is found when this is added; without an override the
    // effect returns after its duration plus its longest start lifetime.
    explicit PoolParticleReturner(bool overrideReturnTime = false, float returnTime = 0.0f)
        : _overrideReturnTime(overrideReturnTime), _returnTime(returnTime) {}

    // Seconds from enabling to the return.
    float ReturnDelay() const;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;

private:
    Engine::ParticleSystem* _particleSystem = nullptr;
    bool _overrideReturnTime;
    float _returnTime;
    AppManagers::MPool* _mPool = nullptr;
};

}  // namespace Veltra::Utilities
