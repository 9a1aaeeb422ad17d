// The audio service on SDL's disk driver: what a played clip leaves in the output, stopping,
// pausing, loading faults and the device that is not allowed.
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/disk_audio.h"

namespace {

using Engine::Audio;
using TestSupport::DiskAudio;

// Plays generated square waves through the audio service and reads back the samples its output
// device wrote to a file. Positions are counted in mixed frames, so a value of MixedFrames taken
// during a test later serves as an index into the recording. The tests wait on that count with
// WaitUntilMixed, then look for sound or silence in a range of frames. The last test runs without
// the recording device and checks the calls when opening is refused.
constexpr int kRate = 44100;

struct AudioTest : ::testing::Test {
    StorageTest::TempFolder folder;
    // Declared after the folder, so the folder exists when the path is formed and outlives the
    // device.
    DiskAudio device{folder / "out.raw"};

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (folder / name).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed to a loader.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A tenth of a second of loud square wave.
    int LoadTone(int variants = 1, float spread = 0.0f) {
        std::string error;
        const int clip =
            Audio::LoadClip(Write("tone.wav", TestSupport::SquareWav(kRate, kRate / 10, 20000)),
                            error, variants, spread);
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // returning int does not allow.
        EXPECT_NE(clip, Audio::kNoClip) << error;
        return clip;
    }
};

TEST_F(AudioTest, APlayedClipReachesTheOutputWithinABufferOfWhereItWasStarted) {
    std::string problem;
    ASSERT_TRUE(Audio::Open(&problem)) << problem;
    EXPECT_EQ(Audio::DriverName(), "disk");
    const int clip = LoadTone();
    ASSERT_TRUE(Audio::WaitUntilMixed(kRate / 10, 2.0));
    // Read before Play, so the tone cannot begin earlier than this frame.
    const int64_t start = Audio::MixedFrames();
    ASSERT_GE(Audio::Play(clip, 0.5f), 0);
    EXPECT_EQ(Audio::PlayingCount(), 1);
    ASSERT_TRUE(Audio::WaitUntilMixed(start + kRate / 2, 3.0));
    Audio::Close();
    const auto samples = device.Samples();
    // Silent before; the tone at half volume within 50 ms; silent again once it has ended.
    EXPECT_EQ(DiskAudio::Peak(samples, 0, start), 0);
    const int loud = DiskAudio::Peak(samples, start, start + kRate / 20);
    // Amplitude 20000 at volume 0.5.
    EXPECT_NEAR(loud, 10000, 600);
    EXPECT_EQ(DiskAudio::Peak(samples, start + kRate / 5 + 2048, start + kRate / 2), 0);
}

TEST_F(AudioTest, StoppingAndPausingSilenceWhatPlays) {
    ASSERT_TRUE(Audio::Open());
    std::string error;
    // Two seconds of tone, so that it is still playing when stopped.
    const int clip =
        Audio::LoadClip(Write("long.wav", TestSupport::SquareWav(kRate, 2 * kRate, 20000)), error);
    ASSERT_NE(clip, Audio::kNoClip) << error;
    ASSERT_GE(Audio::Play(clip, 1.0f), 0);
    ASSERT_TRUE(Audio::WaitUntilMixed(Audio::MixedFrames() + kRate / 10, 2.0));
    Audio::Pause();
    EXPECT_TRUE(Audio::Paused());
    // The margin of 2048 frames, about 46 ms, leaves out what was still on its way when Pause was
    // called. Mixing goes on while paused, so the count keeps rising and the wait below can end.
    const int64_t paused = Audio::MixedFrames() + 2048;
    ASSERT_TRUE(Audio::WaitUntilMixed(paused + kRate / 10, 2.0));
    // Resumed first, so the silence measured next comes from stopping and not from the pause.
    Audio::Resume();
    Audio::StopSounds();
    EXPECT_EQ(Audio::PlayingCount(), 0);
    const int64_t stopped = Audio::MixedFrames() + 2048;
    ASSERT_TRUE(Audio::WaitUntilMixed(stopped + kRate / 10, 2.0));
    Audio::Close();
    const auto samples = device.Samples();
    EXPECT_GT(DiskAudio::Peak(samples, 0, paused - 2048), 15000);
    EXPECT_EQ(DiskAudio::Peak(samples, paused, paused + kRate / 10), 0);
    EXPECT_EQ(DiskAudio::Peak(samples, stopped, stopped + kRate / 10), 0);
}

TEST_F(AudioTest, ClipsThatCannotBePlayedAreRefusedWithTheReason) {
    ASSERT_TRUE(Audio::Open());
    std::string whole = TestSupport::SquareWav(kRate, kRate / 10, 20000);
    const struct {
        const char* Name;
        std::string Path;
    } cases[] = {
        {"missing", (folder / "none.wav").string()},
        {"not a clip", Write("text.wav", "this is not a sound")},
        {"cut short", Write("cut.wav", whole.substr(0, whole.size() / 2))},
        {"a folder", folder.Path().string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string error;
        EXPECT_EQ(Audio::LoadClip(c.Path, error), Audio::kNoClip);
        EXPECT_FALSE(error.empty());
        // Emptied so that the message from LoadClip cannot pass for one from LoadMusic.
        error.clear();
        EXPECT_EQ(Audio::LoadMusic(c.Path, error), Audio::kNoClip);
        EXPECT_FALSE(error.empty());
    }
    // A refused clip plays as nothing.
    EXPECT_EQ(Audio::Play(Audio::kNoClip, 1.0f), -1);
    // No load succeeded in this test, so 7 names no clip.
    EXPECT_EQ(Audio::Play(7, 1.0f), -1);
}

TEST_F(AudioTest, PitchedCopiesPlayFasterOrSlower) {
    ASSERT_TRUE(Audio::Open());
    // Three copies at 0.5, 1 and 1.5 times the speed: a tenth of a second lasts 0.2, 0.1 and
    // 0.067 seconds.
    const int clip = LoadTone(3, 0.5f);
    const double expected[] = {0.2, 0.1, 1.0 / 15.0};
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        const int64_t start = Audio::MixedFrames() + 2048;
        ASSERT_TRUE(Audio::WaitUntilMixed(start, 2.0));
        ASSERT_GE(Audio::Play(clip, 1.0f, variant), 0);
        // Half a second outlasts the slowest copy, 0.2 s, so the next variant starts in silence.
        ASSERT_TRUE(Audio::WaitUntilMixed(start + kRate / 2, 3.0));
        const auto samples = device.Samples();
        int64_t first = -1;
        int64_t last = -1;
        // The device is still open, so the recording may be shorter than the range. Samples are
        // interleaved in pairs, and f * 2 picks the first of frame f.
        for (int64_t f = start;
             f < start + kRate / 2 && f * 2 < static_cast<int64_t>(samples.size()); ++f) {
            if (samples[static_cast<size_t>(f * 2)] != 0) {
                first = first < 0 ? f : first;
                last = f;
            }
        }
        ASSERT_GE(first, 0);
        EXPECT_NEAR(static_cast<double>(last - first) / kRate, expected[variant], 0.01);
    }
}

TEST(AudioDevice, IsNotOpenedUnlessAllowedAndEverythingIsThenANoOp) {
    Audio::SetDeviceAllowed(false);
    std::string problem;
    EXPECT_FALSE(Audio::Open(&problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_FALSE(Audio::IsOpen());
    std::string error;
    EXPECT_EQ(Audio::LoadClip("any.wav", error), Audio::kNoClip);
    EXPECT_EQ(Audio::Play(0, 1.0f), -1);
    Audio::PlayMusic(0, 1.0f, 1.0f);
    EXPECT_FALSE(Audio::MusicPlaying());
    EXPECT_EQ(Audio::MixedFrames(), 0);
    // With no device no frame is mixed, so the wait gives up and reports false.
    EXPECT_FALSE(Audio::WaitUntilMixed(1, 0.1));
}

}  // namespace
