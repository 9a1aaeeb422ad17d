// Haptics without a device: requests are recorded with their values and never reach a device.
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/services/haptics.h"

namespace {

using namespace Engine;

// Checks the record that the static Haptics functions keep when no device is present. Vibrate and
// PlayPreset append to it, and Played returns it oldest first. The state is shared, so each test
// creates a Runtime before its first request; the second test shows that a new Runtime begins with
// an empty record and rich support off.
TEST(Haptics, WithoutADeviceRequestsAreRecordedClampedAndNotDelivered) {
    Runtime runtime;
    ASSERT_FALSE(Haptics::HasDevice());
    EXPECT_FALSE(Haptics::IsRichSupported());
    Haptics::Vibrate(40, 120);
    Haptics::Vibrate(-5, 999);
    Haptics::PlayPreset(HapticType::Success);
    const auto& played = Haptics::Played();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].What, HapticRequest::Kind::Vibration);
    EXPECT_EQ(played[0].DurationMs, 40);
    EXPECT_EQ(played[0].Amplitude, 120);
    // Out-of-range input is clamped, not refused: -5 ms becomes 0 and amplitude 999 becomes 255.
    EXPECT_EQ(played[1].DurationMs, 0);
    EXPECT_EQ(played[1].Amplitude, 255);
    EXPECT_EQ(played[2].What, HapticRequest::Kind::Preset);
    EXPECT_EQ(played[2].Preset, HapticType::Success);
    for (const HapticRequest& r : played) {
        EXPECT_FALSE(r.ReachedDevice);
    }
}

TEST(Haptics, TheRecordKeepsTheLatestRequestsAndANewRunStartsAfresh) {
    {
        Runtime runtime;
        Haptics::SetRichSupported(true);
        for (int i = 1; i <= 1000; ++i) {
            // The duration doubles as a serial number, which shows below which requests were kept.
            Haptics::Vibrate(i, 10);
        }
        ASSERT_FALSE(Haptics::Played().empty());
        EXPECT_LT(Haptics::Played().size(), 1000u);
        EXPECT_EQ(Haptics::Played().back().DurationMs, 1000);
        // If n requests are kept they must be the last n, so the oldest is 1001 - n. A record of
        // 100, for example, would run from 901 to 1000.
        EXPECT_EQ(Haptics::Played().front().DurationMs,
                  1001 - static_cast<int>(Haptics::Played().size()));
    }
    Runtime next;
    EXPECT_TRUE(Haptics::Played().empty());
    EXPECT_FALSE(Haptics::IsRichSupported());
}

}  // namespace
