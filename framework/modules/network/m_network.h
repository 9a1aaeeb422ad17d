// MNetwork: whether the device can reach the internet, kept current every frame.
#pragma once

#include "engine/reactive/observable_value.h"
#include "framework/core/managers/manager.h"

namespace Brimlet::Modules::Network {

class MNetwork final : public Core::ManagersCore::Manager<MNetwork> {
    ENGINE_TYPE(Brimlet::Modules::Network::MNetwork, Core::ManagersCore::Manager<MNetwork>)
public:
    enum class InternetStatus { Reachable = 0, NotReachable = 1 };

    Engine::ObservableValue<InternetStatus> Status{InternetStatus::NotReachable};

protected:
    Engine::Task<> ManagerInitialization() override;

private:
    void Refresh();
};

}  // namespace Brimlet::Modules::Network
