// Network status follows the platform's reachability each frame while enabled.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/services/network_reachability.h"
#include "framework/core/managers/managers.h"
#include "framework/modules/network/m_network.h"

namespace {
using namespace Engine;
using Brimlet::Modules::Network::MNetwork;
using Status = MNetwork::InternetStatus;

// Forces a chosen reachability on the engine and checks that an MNetwork component mirrors it in
// Status while enabled and keeps its last value while disabled. The destructor lifts the override,
// so it doesn't carry over into later tests.
struct ForcedReachability {
    explicit ForcedReachability(Reachability r) { Set(r); }
    void Set(Reachability r) { NetworkReachability::Override(&r); }
    ~ForcedReachability() { NetworkReachability::Override(nullptr); }
};

TEST(MNetwork, ReadsReachabilityAtStartAndEveryFrameWhileEnabled) {
    Runtime runtime;
    ForcedReachability forced(Reachability::ViaLocalNetwork);
    auto& network = GameObject::Create("Network").AddComponent<MNetwork>();
    EXPECT_EQ(Brimlet::Core::ManagersCore::Managers::Resolve<MNetwork>(), &network);
    // No frame has run yet, so this value was already read while the component was being added.
    EXPECT_EQ(network.Status.Value(), Status::Reachable);

    forced.Set(Reachability::NotReachable);
    runtime.Step();
    EXPECT_EQ(network.Status.Value(), Status::NotReachable);

    network.SetEnabled(false);
    forced.Set(Reachability::ViaLocalNetwork);
    runtime.RunFrames(3);
    EXPECT_EQ(network.Status.Value(), Status::NotReachable);  // no longer watching
}

}  // namespace
