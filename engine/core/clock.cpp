// The system clock and its frame-rate cap.
#include "engine/core/clock.h"

#include <thread>

namespace Engine {

// Measures seconds since construction on the steady clock, which changes to the system time do not
// move, and sleeps through what remains of a capped frame.
SystemClock::SystemClock() : _start(std::chrono::steady_clock::now()) {}

double SystemClock::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
}

void SystemClock::WaitForFrameEnd(double frameStart, double seconds) {
    // Zero or negative once the frame has used up its time, and then there is no sleep.
    const double remaining = frameStart + seconds - Now();
    if (remaining > 0.0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
    }
}

}  // namespace Engine
