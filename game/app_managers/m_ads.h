// MAds and the ad mediation scripts: present so scenes can be set up; no ads are shown.
#pragma once

#include "engine/core/component.h"
#include "framework/core/managers/manager.h"

namespace Veltra::AppManagers {

class MAds final : public Brimlet::Core::ManagersCore::Manager<MAds> {
    ENGINE_TYPE(Veltra::AppManagers::MAds, Brimlet::Core::ManagersCore::Manager<MAds>)
};

// The ad mediation service's scene script.
class AdsMediationController final : public Engine::Behaviour {
    ENGINE_TYPE(Veltra::AppManagers::AdsMediationController, Engine::Behaviour)
};

// Hooks an ad network's bidding into the second analytics service.
class AdsBiddingAnalyticsHook final : public Engine::Behaviour {
    ENGINE_TYPE(Veltra::AppManagers::AdsBiddingAnalyticsHook, Engine::Behaviour)
};

}  // namespace Veltra::AppManagers
