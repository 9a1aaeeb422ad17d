// The synthesised sounds: the same bytes every time and as built, a music loop that joins
// without a click, and a clip for every sound the shipped configuration names.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/storage/assets.h"
#include "game/configs/config_set.h"
#include "tools/sound_generator/synth.h"

namespace {

using Veltra::Tools::Sound::Clip;
using Veltra::Tools::Sound::MakeAllClips;
using Veltra::Tools::Sound::MakeClip;
using Veltra::Tools::Sound::ToWav;

// A file that cannot be opened gives an empty result, so a missing clip shows up as a difference
// in bytes.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the whole set twice in one process and compares the encoded files clip by clip, then
// compares them with the files in the build's sound folder. The synthesis therefore must not
// depend on anything that changes between calls.
TEST(SoundGenerator, MakesTheSameBytesEachTimeAndTheBuildHoldsThem) {
    const std::vector<Clip> first = MakeAllClips();
    const std::vector<Clip> second = MakeAllClips();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].Name);
        const auto bytes = ToWav(first[i]);
        EXPECT_EQ(bytes, ToWav(second[i]));
        EXPECT_EQ(ReadFile(std::string(VELTRA_SOUNDS_DIR) + "/" + first[i].Name + ".wav"), bytes);
    }
}

TEST(SoundGenerator, EveryClipIsShortAndAudibleAndTheMusicIsAMinuteLong) {
    for (const Clip& clip : MakeAllClips()) {
        SCOPED_TRACE(clip.Name);
        // The cast avoids integer division, which would cut short effects down to 0 seconds: 11025
        // samples at a rate of 22050 are 0.5 seconds.
        const double seconds = static_cast<double>(clip.Samples.size()) / clip.SampleRate;
        if (clip.Name == "music_default") {
            EXPECT_GE(seconds, 55.0);
            EXPECT_LE(seconds, 70.0);
        } else {
            EXPECT_GT(seconds, 0.02);
            EXPECT_LT(seconds, 2.0);
        }
        int peak = 0;
        for (int16_t s : clip.Samples) {
            // Widened to int because the magnitude of -32768 does not fit into 16 bits. Such a
            // sample gives 32768 and fails the upper limit below.
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        EXPECT_GT(peak, 10000) << "a clip nobody would hear";
        // 32767 is the largest 16-bit sample, so a peak that reaches it is taken as a wave cut off
        // at the limit.
        EXPECT_LT(peak, 32767) << "a clipped wave";
        // Effects start and end at rest: no click at either end.
        if (clip.Name != "music_default") {
            EXPECT_LT(std::abs(clip.Samples.back()), 200);
        }
    }
}

// When the loop repeats, the last sample is followed by the first. That step is compared with the
// largest one between neighbours inside the clip: if the steepest is 4000, the join has to be
// below 1000.
TEST(SoundGenerator, TheMusicLoopJoinsAsSmoothlyAsItRuns) {
    const Clip music = MakeClip("music_default");
    ASSERT_FALSE(music.Samples.empty());
    int steepest = 0;
    for (size_t i = 1; i < music.Samples.size(); ++i) {
        steepest = std::max(steepest, std::abs(music.Samples[i] - music.Samples[i - 1]));
    }
    const int join = std::abs(music.Samples.front() - music.Samples.back());
    EXPECT_LE(join, steepest);
    // And gently: a jump at the join as big as the loudest step would still be heard.
    EXPECT_LT(join, steepest / 4);
}

// Checks both directions: every clip the configuration names can be made, and every sound event
// has an entry in the configuration.
TEST(SoundGenerator, EveryClipOfTheShippedConfigurationIsMadeAndEveryEventHasOne) {
    std::vector<std::string> errors;
    const auto set = Veltra::Configs::LoadConfigSet(VELTRA_ASSETS_DIR, errors);
    ASSERT_NE(set.Sounds, nullptr);
    const auto names = Veltra::Tools::Sound::ClipNames();
    const std::set<std::string> made(names.begin(), names.end());
    std::set<int> configured;
    for (const auto& [type, clip] : set.Sounds->Sounds) {
        EXPECT_TRUE(made.contains(clip.Clip)) << clip.Clip;
        configured.insert(static_cast<int>(type));
    }
    for (const auto& [type, clip] : set.Sounds->Music) {
        EXPECT_TRUE(made.contains(clip.Clip)) << clip.Clip;
    }
    using Veltra::Configs::SoundTypes;
    // Walks all the enum's values by number, so a newly added event without a clip fails here. The
    // comparison works both ways: a placeholder that has a clip fails too.
    for (int t = 0; t < Veltra::Configs::kSoundTypesCount; ++t) {
        const auto type = static_cast<SoundTypes>(t);
        const bool placeholder = type == SoundTypes::PlaceHolder1 ||
                                 type == SoundTypes::PlaceHolder2 ||
                                 type == SoundTypes::PlaceHolder3;
        EXPECT_EQ(configured.contains(t), !placeholder) << Veltra::Configs::ToString(type);
    }
}

}  // namespace
