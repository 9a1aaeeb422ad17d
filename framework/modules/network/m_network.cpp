// Reachability read at start and then every frame while enabled.
#include "framework/modules/network/m_network.h"

#include "engine/reactive/timers.h"
#include "engine/services/network_reachability.h"

namespace Brimlet::Modules::Network {

// Reduces the engine's reachability reading to a two-value status: whatever is not NotReachable
// counts as Reachable.
void MNetwork::Refresh() {
    Status.SetValue(Engine::NetworkReachability::Current() == Engine::Reachability::NotReachable
                        ? InternetStatus::NotReachable
                        : InternetStatus::Reachable);
}

Engine::Task<> MNetwork::ManagerInitialization() {
    // Read once before subscribing, so the status is current without waiting for a frame tick.
    Refresh();
    LifetimeDisposables.Add(Engine::EveryFrame().Subscribe([this](int64_t) { Refresh(); }));
    co_return;
}

}  // namespace Brimlet::Modules::Network
