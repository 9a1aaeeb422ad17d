// The system clock and its frame-rate cap.
#include "engine/core/clock.h"

#include <thread>

namespace Engine {
namespace {
double SystemUtcSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

SystemClock::SystemClock() : _start(std::chrono::steady_clock::now()) {}

double SystemClock::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
}

double SystemClock::UtcSeconds() const {
    return SystemUtcSeconds();
}

SimulatedClock::SimulatedClock(double frameDuration)
    : _frameDuration(frameDuration), _utcStart(SystemUtcSeconds()) {}

// `frameStart` must be a Now() reading of this same clock. Only the rest of the frame is slept: a
// start of 2.0, a length of 0.5 and Now() at 2.3 leave 0.2 s.
void SystemClock::WaitForFrameEnd(double frameStart, double seconds) {
    const double remaining = frameStart + seconds - Now();
    // A frame that has already run past its length returns at once without sleeping.
    if (remaining > 0.0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
    }
}

}  // namespace Engine
