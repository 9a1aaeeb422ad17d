// Network reachability: whether any network interface other than loopback is up.
#pragma once

namespace Engine {

enum class Reachability { NotReachable, ViaLocalNetwork };

class NetworkReachability {
public:
    // Asks the system at most once a second of real time; cheap to call every frame.
    static Reachability Current();
    // Tests replace the answer; null restores the system's.
    static void Override(const Reachability* forced);
};

}  // namespace Engine
