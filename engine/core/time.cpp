// Static time facade over the current runtime.
#include "engine/core/time.h"

#include "engine/core/runtime.h"

namespace Engine {
namespace {
// Answers time queries from the TimeState of the current runtime, looked up afresh on each call;
// only the real-time and UTC readings go straight to its Clock. The setters write to the same
// state, so a change shows in the next read.
TimeState& State() {
    return Runtime::Current().GetTime();
}
}  // namespace

double Time::DeltaTime() {
    const TimeState& t = State();
    // With a step of 0.02 s, code in a physics step reads 0.02 however long the frame took.
    return t.InFixedStep ? t.FixedDeltaTime : t.DeltaTime;
}
double Time::UnscaledDeltaTime() {
    const TimeState& t = State();
    return t.InFixedStep ? t.FixedDeltaTime : t.UnscaledDeltaTime;
}
double Time::FixedDeltaTime() {
    return State().FixedDeltaTime;
}
double Time::FixedUnscaledDeltaTime() {
    return State().FixedDeltaTime;
}
double Time::TimeSinceStart() {
    const TimeState& t = State();
    return t.InFixedStep ? t.FixedTime : t.Time;
}
double Time::UnscaledTime() {
    return State().UnscaledTime;
}
double Time::RealtimeSinceStartup() {
    return Runtime::Current().GetClock().Now();
}
double Time::UtcNow() {
    return Runtime::Current().GetClock().UtcSeconds();
}
int64_t Time::FrameCount() {
    return State().FrameCount;
}
int64_t Time::FixedStepCount() {
    return State().FixedStepCount;
}
double Time::TimeScale() {
    return State().TimeScale;
}
void Time::SetTimeScale(double scale) {
    // Negative scales are stored as 0: -0.5 becomes 0, while 2 stays 2.
    State().TimeScale = scale < 0.0 ? 0.0 : scale;
}
int Time::TargetFrameRate() {
    return State().TargetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    TimeState& t = State();
    if (!t.TargetFrameRateFixed) {
        t.TargetFrameRate = fps;
    }
}
void Time::FixTargetFrameRate(int fps) {
    TimeState& t = State();
    t.TargetFrameRate = fps;
    // From here on SetTargetFrameRate is ignored; another call to this method still replaces the
    // cap.
    t.TargetFrameRateFixed = true;
}

}  // namespace Engine
