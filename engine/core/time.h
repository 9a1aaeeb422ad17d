// Frame time as game code reads it; the runtime's player loop keeps it current.
#pragma once

#include <cstdint>

namespace Engine {

struct TimeState {
    double DeltaTime = 0.0;          // scaled, of the current frame
    double UnscaledDeltaTime = 0.0;  // real, of the current frame (clamped like DeltaTime)
    double FixedDeltaTime = 0.02;
    double MaximumDeltaTime = 1.0 / 3.0;
    double Time = 0.0;          // scaled seconds since start, at the start of this frame
    double UnscaledTime = 0.0;  // unscaled seconds since start
    double FixedTime = 0.0;     // scaled time of the last physics step
    double FixedUnscaledTime = 0.0;
    double TimeScale = 1.0;
    int64_t FrameCount = 0;
    int64_t FixedStepCount = 0;
    int TargetFrameRate = 60;  // <= 0: no cap
    bool TargetFrameRateFixed = false;
    bool InFixedStep = false;
};

// Static facade over the current runtime's time. Inside a physics step DeltaTime() answers the
// fixed step, as scripts there expect.
class Time {
public:
    static double DeltaTime();
    static double UnscaledDeltaTime();
    static double FixedDeltaTime();
    static double FixedUnscaledDeltaTime();
    static double TimeSinceStart();
    static double UnscaledTime();
    static double RealtimeSinceStartup();
    // Wall-clock seconds since 1970-01-01 UTC, from the runtime's clock.
    static double UtcNow();
    static int64_t FrameCount();
    static int64_t FixedStepCount();
    static double TimeScale();
    static void SetTimeScale(double scale);
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    // A cap the player chose (the command line) outranks the one the game asks for.
    static void FixTargetFrameRate(int fps);
};

}  // namespace Engine
