// Log sink: levels, context names, capture nesting, the master switch; seeded randomness.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"

namespace {
using namespace Engine;

TEST(Log, CaptureRecordsLevelMessageAndContextName) {
    Runtime runtime;
    GameObject& go = GameObject::Create("Systems");
    LogCapture capture;
    Log::Info("hello");
    Log::Warning("careful", &go);
    Log::Error("broken", &go.GetTransform());
    ASSERT_EQ(capture.Entries().size(), 3u);
    EXPECT_EQ(capture.Entries()[0].Context, "");
    EXPECT_EQ(capture.Entries()[1].Level, LogLevel::Warning);
    EXPECT_EQ(capture.Entries()[1].Context, "Systems");
    EXPECT_EQ(capture.Entries()[2].Context, "Systems");  // a component reports its object
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "broken"));
    // Level and text must match together: "broken" was logged, but as an error.
    EXPECT_FALSE(capture.Contains(LogLevel::Info, "broken"));
}

// While two captures are alive, the inner one takes the messages, so "inner" never reaches the
// outer list. Once it is destroyed, the outer one receives again.
TEST(Log, InnermostCaptureWinsAndSwitchSilencesEverything) {
    LogCapture outer;
    {
        LogCapture inner;
        Log::Info("inner");
        EXPECT_EQ(inner.Count(LogLevel::Info), 1u);
    }
    Log::SetEnabled(false);
    Log::Error("silenced");
    // The switch holds for the whole process, so it must be on again before the test ends, or
    // later tests would lose their messages.
    Log::SetEnabled(true);
    Log::Info("outer");
    EXPECT_EQ(outer.Messages(LogLevel::Info), (std::vector<std::string>{"outer"}));
    EXPECT_EQ(outer.Count(LogLevel::Error), 0u);
}

TEST(Log, PlayerMessagesGetThroughTheSwitchOff) {
    LogCapture capture;
    Log::SetEnabled(false);
    Log::Error("silenced");
    // Reaches the capture with the switch off, and is recorded at error level.
    Log::ForPlayer("the last save failed");
    Log::SetEnabled(true);
    EXPECT_EQ(capture.Messages(LogLevel::Error),
              (std::vector<std::string>{"the last save failed"}));
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    // Seeds the shared generator anew, so a sequence depends on the seed alone and not on numbers
    // drawn earlier.
    auto draw = [](uint64_t seed) {
        Random::Seed(seed);
        std::vector<int> v;
        for (int i = 0; i < 20; ++i) {
            v.push_back(Random::Range(0, 1000));
        }
        return v;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
    for (int i = 0; i < 1000; ++i) {
        const int n = Random::Range(3, 5);
        // The upper bound of a whole-number range is excluded: Range(3, 5) gives 3 or 4. For
        // floats the check accepts both ends.
        EXPECT_TRUE(n == 3 || n == 4);
        const float f = Random::Range(-1.0f, 1.0f);
        EXPECT_TRUE(f >= -1.0f && f <= 1.0f);
    }
    // An empty range is allowed and returns its bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

}  // namespace
