// Time-based waits.
#include "engine/tasks/waits.h"

#include "engine/core/runtime.h"

namespace Engine {
namespace {
// Sums of frame deltas carry rounding; a wait that is due within this much is due.
constexpr double kEpsilon = 1e-9;
}  // namespace

bool Delay::Poll() {
    _elapsed += Runtime::Current().GetTime().DeltaTime;
    return _elapsed + kEpsilon >= _seconds;
}

DelayRealtime::DelayRealtime(double seconds, CancellationToken token)
    : LoopWait(LoopTiming::Update, std::move(token)),
      _seconds(seconds),
      _until(Runtime::Current().GetClock().Now() + seconds) {}

bool DelayRealtime::Poll() {
    return Runtime::Current().GetClock().Now() + kEpsilon >= _until;
}

}  // namespace Engine
