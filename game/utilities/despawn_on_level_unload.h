// DespawnOnLevelUnload: returns its object to the pool when the level unloads.
#pragma once

#include "engine/reactive/subscription_bag.h"
#include "framework/utilities/mb_with_log.h"

namespace Veltra::Utilities {

class DespawnOnLevelUnload final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::Utilities::DespawnOnLevelUnload, Brimlet::Utilities::MBWithLog)
protected:
    void OnEnable() override;
    void OnDisable() override { _despawnDisposable.Clear(); }

private:
    Engine::SubscriptionBag _despawnDisposable;
};

}  // namespace Veltra::Utilities
