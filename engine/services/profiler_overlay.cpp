// Profiler figures.
#include "engine/services/profiler_overlay.h"

#include <unistd.h>

#include <fstream>

namespace Engine {

// Keeps the latest 60 frame durations in a ring, derives the average and the rate from them, and
// reads the memory figure from the system when asked.
void ProfilerOverlay::RecordFrame(double seconds) {
    _frames[_next] = seconds;
    _next = (_next + 1) % _frames.size();
    if (_count < _frames.size()) {
        ++_count;
    }
}

double ProfilerOverlay::AverageFrameSeconds() const {
    if (_count == 0) {
        return 0.0;
    }
    double sum = 0.0;
    // Until the ring is full, the first _count entries are the filled ones; their order does not
    // matter to the sum.
    for (size_t i = 0; i < _count; ++i) {
        sum += _frames[i];
    }
    return sum / static_cast<double>(_count);
}

double ProfilerOverlay::FramesPerSecond() const {
    const double average = AverageFrameSeconds();
    // The rate comes from the mean duration: frames of 0.01 and 0.03 s average 0.02 s, which gives
    // 50.
    return average > 0.0 ? 1.0 / average : 0.0;
}

size_t ProfilerOverlay::ResidentMemoryBytes() {
    // Linux: the second figure of statm is the resident set, in pages.
    std::ifstream statm("/proc/self/statm");
    size_t total = 0;
    size_t resident = 0;
    if (!(statm >> total >> resident)) {
        return 0;
    }
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace Engine
