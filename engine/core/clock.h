// Clocks: where real time comes from. Nothing else reads the system clock.
#pragma once

#include <chrono>
#include <cstdint>

namespace Engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Real seconds since the clock started.
    virtual double Now() const = 0;
    // Called once at the start of every frame, before Now() is read for it.
    virtual void BeginFrame() {}
    // Lets the frame take at least `seconds` of real time (frame-rate cap).
    virtual void WaitForFrameEnd(double frameStart, double seconds) = 0;
    virtual bool IsSimulated() const = 0;
    // Wall-clock time: seconds since 1970-01-01 UTC. It may jump either way (the player sets
    // the device's clock), unlike Now().
    virtual double UtcSeconds() const = 0;
};

// Real time from the system's steady clock.
class SystemClock final : public Clock {
public:
    SystemClock();
    double Now() const override;
    void WaitForFrameEnd(double frameStart, double seconds) override;
    bool IsSimulated() const override { return false; }
    double UtcSeconds() const override;

private:
    std::chrono::steady_clock::time_point _start;
};

// A frame lasts exactly FrameDuration of real time; tests may add more with Advance(). Its wall
// clock starts at the system's time of its creation, or where SetUtcStart puts it, and runs
// with Now().
class SimulatedClock final : public Clock {
public:
    explicit SimulatedClock(double frameDuration = 1.0 / 60.0);
    double Now() const override { return static_cast<double>(_frames) * _frameDuration + _extra; }
    void BeginFrame() override { ++_frames; }
    void WaitForFrameEnd(double, double) override {}
    bool IsSimulated() const override { return true; }
    double UtcSeconds() const override { return _utcStart + Now(); }

    void Advance(double seconds) { _extra += seconds; }
    double FrameDuration() const { return _frameDuration; }
    // The wall-clock time at Now() == 0; a test sets it, or moves it to turn the clock back.
    void SetUtcStart(double utcSeconds) { _utcStart = utcSeconds; }

private:
    double _frameDuration;
    double _utcStart = 0.0;
    int64_t _frames = 0;
    double _extra = 0.0;
};

}  // namespace Engine
