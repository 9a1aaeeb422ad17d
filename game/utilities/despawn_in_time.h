// DespawnInTime: returns its object to the pool a set time after each spawn.
#pragma once

#include "engine/reactive/subscription_bag.h"
#include "framework/utilities/mb_with_log.h"

namespace Veltra::Utilities {

class DespawnInTime final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::Utilities::DespawnInTime, Brimlet::Utilities::MBWithLog)
public:
    explicit DespawnInTime(float despawnTime = 1.0f) : _despawnTime(despawnTime) {}

protected:
    void OnEnable() override;
    // An object returned early must not be returned again by an old timer.
    void OnDisable() override { _timerDisposable.Clear(); }

private:
    float _despawnTime;
    Engine::SubscriptionBag _timerDisposable;
};

}  // namespace Veltra::Utilities
