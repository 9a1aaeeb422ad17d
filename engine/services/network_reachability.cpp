// Interface scan through getifaddrs (the browser's online flag in the browser), cached for a
// second.
#include "engine/services/network_reachability.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#endif

#include <optional>

#include "engine/core/runtime.h"

namespace Engine {
namespace {
// Tells whether the machine has a network link, from a forced value if one is set, else from a
// cached scan. Current refreshes the cache through Scan, which has one version for the browser and
// one for other platforms. The forced value bypasses the cache and leaves it untouched.
std::optional<Reachability> g_forced;
std::optional<Reachability> g_cached;
double g_cachedAt = -1.0;

#ifdef __EMSCRIPTEN__
Reachability Scan() {
    const bool online = EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
    return online ? Reachability::ViaLocalNetwork : Reachability::NotReachable;
}
#else
Reachability Scan() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return Reachability::NotReachable;
    }
    Reachability result = Reachability::NotReachable;
    for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
        const unsigned flags = a->ifa_flags;
        // getifaddrs can list an interface without an address, hence the null test.
        if (a->ifa_addr != nullptr && (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 &&
            (flags & IFF_LOOPBACK) == 0) {
            result = Reachability::ViaLocalNetwork;
            break;
        }
    }
    freeifaddrs(list);
    return result;
}
#endif
}  // namespace

Reachability NetworkReachability::Current() {
    if (g_forced) {
        return *g_forced;
    }
    Runtime* runtime = Runtime::TryCurrent();
    const double now = runtime != nullptr ? runtime->GetClock().Now() : 0.0;
    // Without a runtime there is no clock, so each call scans again. A time before g_cachedAt
    // means the clock started over. Otherwise a scan at 10.0 serves calls until 11.0.
    if (!g_cached || runtime == nullptr || now < g_cachedAt || now - g_cachedAt >= 1.0) {
        g_cached = Scan();
        g_cachedAt = now;
    }
    return *g_cached;
}

// The value is copied, so the pointer need not outlive the call.
void NetworkReachability::Override(const Reachability* forced) {
    g_forced = forced != nullptr ? std::optional<Reachability>(*forced) : std::nullopt;
}

}  // namespace Engine
