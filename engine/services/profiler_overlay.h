// ProfilerOverlay: frame time, frame rate and memory in a corner of the screen, on or off.
#pragma once

#include <array>
#include <cstddef>

namespace Engine {

class ProfilerOverlay {
public:
    bool IsActive() const { return _active; }
    void SetActive(bool active) { _active = active; }

    // One frame's real duration, in seconds.
    void RecordFrame(double seconds);
    // Averages over the last frames recorded.
    double AverageFrameSeconds() const;
    double FramesPerSecond() const;
    // Resident memory of the process in bytes, 0 where unknown.
    static size_t ResidentMemoryBytes();

private:
    bool _active = false;
    std::array<double, 60> _frames{};
    size_t _count = 0;
    size_t _next = 0;
};

}  // namespace Engine
