// The frame-rate cap measured over whole frames, drawing included.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace {
using namespace Engine;

// Real time that moves only when told to or when the cap waits.
class SteppedClock final : public Clock {
public:
    double Now() const override { return _now; }
    void WaitForFrameEnd(double frameStart, double seconds) override {
        // The maximum keeps time from running backwards: a frame begun at 0 that has used 30 ms
        // stays at 30 ms under a cap of 16.7 ms.
        _now = std::max(_now, frameStart + seconds);
    }
    bool IsSimulated() const override { return false; }
    double UtcSeconds() const override { return _now; }
    void Spend(double seconds) { _now += seconds; }

private:
    double _now = 0.0;
};

TEST(FrameCapTest, FramesStartOneCapApartWhatEverTheDrawingAfterTheStepTakes) {
    auto owned = std::make_unique<SteppedClock>();
    // Taken before ownership moves into the runtime; valid as long as the runtime lives.
    SteppedClock& clock = *owned;
    Runtime runtime(std::move(owned));
    Time::SetTargetFrameRate(60);
    // Drawing and presenting happen after the step: 5 ms and 12 ms of a 16.7 ms frame.
    for (const double drawing : {0.005, 0.012, 0.0}) {
        for (int i = 0; i < 3; ++i) {
            runtime.Step();
            clock.Spend(drawing);
        }
        // The delta is measured between the starts of two steps, so this one covers the last
        // drawing: 5 ms spent and 11.7 ms waited.
        runtime.Step();
        EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0 / 60.0, 1e-9) << drawing;
    }
}

TEST(FrameCapTest, ASlowFrameIsNotMadeLongerAndNoCapDoesNotWait) {
    auto owned = std::make_unique<SteppedClock>();
    SteppedClock& clock = *owned;
    Runtime runtime(std::move(owned));
    Time::SetTargetFrameRate(60);
    runtime.Step();
    clock.Spend(0.030);
    runtime.Step();
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 0.030, 1e-9);

    // A target of 0 means no cap, so the delta is just the 1 ms spent.
    Time::SetTargetFrameRate(0);
    clock.Spend(0.001);
    runtime.Step();
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 0.001, 1e-9);
}

TEST(FrameCapTest, AFixedCapOutranksTheOneTheGameAsksForLater) {
    Runtime runtime(std::make_unique<SteppedClock>());
    Time::SetTargetFrameRate(30);
    EXPECT_EQ(Time::TargetFrameRate(), 30);
    Time::FixTargetFrameRate(20);
    Time::SetTargetFrameRate(60);  // what start-up asks for
    EXPECT_EQ(Time::TargetFrameRate(), 20);
    runtime.Step();
    // The second step gives a delta between two frame starts; with nothing spent, the wait
    // supplies the whole 50 ms.
    runtime.Step();
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0 / 20.0, 1e-9);
}

TEST(FrameCapTest, ACeilingLowersTheCapButNeverRaisesItNorCapsAnUncappedRun) {
    struct Case {
        int Target;
        int Ceiling;
        double Frame;  // seconds between frame starts when drawing takes 1 ms
    };
    // The lower rate wins: 60 under a ceiling of 30 gives 33.3 ms, while 20 stays at 50 ms. A
    // ceiling of 0 is none, and a target of 0 stays uncapped even under a ceiling.
    for (const Case c : {Case{60, 30, 1.0 / 30.0}, Case{20, 30, 1.0 / 20.0},
                         Case{60, 0, 1.0 / 60.0}, Case{0, 30, 0.001}}) {
        auto owned = std::make_unique<SteppedClock>();
        SteppedClock& clock = *owned;
        Runtime runtime(std::move(owned));
        Time::SetTargetFrameRate(c.Target);
        runtime.SetFrameRateCeiling(c.Ceiling);
        runtime.Step();
        clock.Spend(0.001);
        runtime.Step();
        EXPECT_NEAR(Time::UnscaledDeltaTime(), c.Frame, 1e-9)
            << "target " << c.Target << ", ceiling " << c.Ceiling;
        // Lifting the ceiling brings back the target's own cap, so the ceiling must not have
        // overwritten the target.
        runtime.SetFrameRateCeiling(0);
        clock.Spend(0.001);
        runtime.Step();
        EXPECT_NEAR(Time::UnscaledDeltaTime(), c.Target > 0 ? 1.0 / c.Target : 0.001, 1e-9)
            << "the ceiling lifted, target " << c.Target;
    }
}

}  // namespace
