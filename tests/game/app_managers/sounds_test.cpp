// MSounds on SDL's disk driver: types play their clips at their volumes, the sound and music
// switches act at once, the log of what was played, clips that cannot be played, no device.
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "framework/core/ui/ui_config.h"
#include "framework/core/ui/ui_manager.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_sounds.h"
#include "game/components/map_components.h"
#include "game/configs/config_set.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/disk_audio.h"
#include "tests/support/minimal_managers.h"

namespace {

using namespace Engine;
using ::testing::HasSubstr;
using TestSupport::DiskAudio;
using Veltra::AppManagers::MData;
using Veltra::AppManagers::MSounds;
using Veltra::AppManagers::Sounds;
using Veltra::Configs::SoundsConfig;
using Veltra::Configs::SoundTypes;

// Sample rate of the written clips. The tests also use it to turn seconds into output frames, so
// kRate / 2 stands for half a second.
constexpr int kRate = 44100;

// Runs the sound manager in a small scene whose clips and audio output live in a temporary folder.
// Config() writes the clip files and describes them, Start() builds device, runtime, UI and
// managers in that order, and the tests then compare the manager's own log with what the mixer
// reports or the output file holds.
struct SoundsTest : ::testing::Test {
    SoundsTest() { SettingsStore::Install(std::make_unique<MemoryKeyValueStore>()); }
    ~SoundsTest() override {
        // The scene goes first: the manager closes the device when it is disabled.
        runtime.reset();
        device.reset();
        SettingsStore::Install(nullptr);
    }

    // A clip file in the test's sounds folder: `seconds` of square wave at full level.
    void Clip(const std::string& name, double seconds) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the manager reads it. Samples peak at 20000, which a volume of 0.5 turns
        // into the 10000 the first test looks for.
        std::ofstream(folder / (name + ".wav"), std::ios::binary)
            << TestSupport::SquareWav(kRate, static_cast<int>(seconds * kRate), 20000);
    }
    // Road built: a short loud tone at half volume; the button click: two seconds at full
    // volume; the music: a second's loop.
    std::shared_ptr<SoundsConfig> Config() {
        // The clips are written on each call, and entries name them without ".wav". A new config
        // is returned every time, so a test can spoil an entry without affecting a later call.
        Clip("built", 0.1);
        Clip("long", 2.0);
        Clip("music", 1.0);
        auto config = std::make_shared<SoundsConfig>();
        config->Sounds.InsertOrAssign(SoundTypes::RoadBuilt,
                                      Veltra::Configs::AudioClipParameters{"built", 0.5f});
        config->Sounds.InsertOrAssign(SoundTypes::UIButtonClick,
                                      Veltra::Configs::AudioClipParameters{"long", 1.0f});
        config->Music.InsertOrAssign(Veltra::Configs::MusicTypes::DefaultMusic,
                                     Veltra::Configs::AudioClipParameters{"music", 0.2f});
        return config;
    }

    void Start(std::shared_ptr<const SoundsConfig> config, bool withDevice = true) {
        if (withDevice) {
            // Must come before the managers, because the sound manager opens the device when it is
            // enabled below.
            device.emplace(folder / "out.raw");
        }
        runtime.emplace();
        ui = &TestSupport::AddPlainUIManager();
        std::vector<std::string> errors;
        const TestSupport::DataManagers managers = TestSupport::AddDataManagers(
            Veltra::Configs::LoadConfigSet(VELTRA_ASSETS_DIR, errors), 1);
        data = managers.Data;
        // The folder is where the clips are looked up; the last argument is the name that error
        // messages give to the configuration.
        sounds = &managers.Object->AddComponent<MSounds>(std::move(config), folder.Path(),
                                                         "Sounds.json");
        managers.Object->SetActive(true);
        runtime->RunFrames(3);
    }

    // Reads the played log from its first entry on, which is the oldest, so the result is in
    // playing order.
    std::vector<SoundTypes> PlayedTypes() const {
        std::vector<SoundTypes> types;
        for (size_t i = 0; i < sounds->PlayedCount(); ++i) {
            types.push_back(sounds->Played(i).Sound);
        }
        return types;
    }

    StorageTest::TempFolder folder;
    // Captures from before Start(), so messages logged while the managers start can be checked
    // too.
    LogCapture log;
    // The device and the runtime are optional so that Start() decides when each begins, and a test
    // can end both and start again.
    std::optional<DiskAudio> device;
    std::optional<Runtime> runtime;
    Brimlet::Core::UI::Manager::UIManager* ui = nullptr;
    MData* data = nullptr;
    MSounds* sounds = nullptr;
};

TEST_F(SoundsTest, ATypePlaysItsClipAtItsVolumeWhereTheLogSaysItStarted) {
    Start(Config());
    ASSERT_TRUE(sounds->Loaded());
    ASSERT_TRUE(sounds->DeviceOpen());
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
    // The music would otherwise be mixed into the output and spoil the silence measured before the
    // sound. The second's wait also lets its fade-out end.
    data->MusicEnabled.SetValue(false);
    ASSERT_TRUE(Audio::WaitUntilMixed(Audio::MixedFrames() + kRate, 3.0));  // the music is gone
    Sounds::Play(SoundTypes::RoadBuilt);
    Sounds::Play(SoundTypes::CoinArrived);  // no clip configured: nothing at all
    ASSERT_EQ(PlayedTypes(), std::vector<SoundTypes>{SoundTypes::RoadBuilt});
    // The position in the output at which the sound begins, used below to index the recorded
    // samples directly.
    const int64_t start = sounds->Played(0).OutputFrame;
    // No frame has been stepped since the sound was played, so the clock still shows the same
    // time.
    EXPECT_DOUBLE_EQ(sounds->Played(0).Time, Time::TimeSinceStart());
    // Half a second past the start is well beyond the end of the 0.1 s clip, so all of it is in
    // the file.
    ASSERT_TRUE(Audio::WaitUntilMixed(start + kRate / 2, 3.0));
    const auto samples = device->Samples();
    // The half second before the start must be exactly silent: a sound that began earlier than the
    // log says would show up here.
    EXPECT_EQ(DiskAudio::Peak(samples, start - kRate / 2, start), 0);
    // 20000 at half volume gives 10000. The window of 44100 / 5 = 8820 frames covers the whole
    // clip of 4410.
    EXPECT_NEAR(DiskAudio::Peak(samples, start, start + kRate / 5), 10000, 600);
}

TEST_F(SoundsTest, SoundOffStopsWhatPlaysAtOnceAndNothingStartsUntilItIsBackOn) {
    Start(Config());
    ui->UiButtonClicked.Execute();  // every button click sounds: two seconds of it
    // The music is playing as well, so this count covers sounds only. The clip lasts two seconds
    // and cannot have ended by itself before the next check.
    EXPECT_EQ(Audio::PlayingCount(), 1);
    data->SoundEnabled.SetValue(false);
    EXPECT_EQ(Audio::PlayingCount(), 0);
    sounds->Play(SoundTypes::RoadBuilt);
    ui->UiButtonClicked.Execute();
    EXPECT_EQ(Audio::PlayingCount(), 0);
    data->SoundEnabled.SetValue(true);
    sounds->Play(SoundTypes::RoadBuilt);
    // One and not two: the click that was cut off does not resume when the switch goes back on.
    EXPECT_EQ(Audio::PlayingCount(), 1);
    // Four sounds were asked for, but the two requests made while sound was off are not in the log
    // either.
    EXPECT_EQ(PlayedTypes(),
              (std::vector<SoundTypes>{SoundTypes::UIButtonClick, SoundTypes::RoadBuilt}));
}

TEST_F(SoundsTest, TheMusicLoopsFromTheStartAndFollowsItsSwitch) {
    Start(Config());
    // Nothing asked for the music: the manager starts it by itself once it is enabled.
    EXPECT_TRUE(sounds->MusicPlaying());
    // A one-second track still plays after three seconds: it loops.
    ASSERT_TRUE(Audio::WaitUntilMixed(Audio::MixedFrames() + 3 * kRate, 5.0));
    EXPECT_TRUE(sounds->MusicPlaying());
    data->MusicEnabled.SetValue(false);
    // False at once, although the fade-out can still be heard: it tells whether music is meant to
    // play, not whether the output is silent.
    EXPECT_FALSE(sounds->MusicPlaying());
    // Back on at once, while the old one is still fading out, without waiting for it.
    data->MusicEnabled.SetValue(true);
    EXPECT_TRUE(sounds->MusicPlaying());
}

TEST_F(SoundsTest, TheLogKeepsTheLast32SoundsOldestFirst) {
    // The log does not depend on a device, so none is opened here.
    Start(Config(), false);
    for (int i = 0; i < 40; ++i) {
        sounds->Play(i % 2 == 0 ? SoundTypes::RoadBuilt : SoundTypes::UIButtonClick);
        // One frame after every sound gives neighbouring entries times 1/60 s apart.
        runtime->Step();
    }
    ASSERT_EQ(sounds->PlayedCount(), MSounds::kPlayedKept);
    // The ninth played (index 8, a road) is the oldest kept; times rise a frame each.
    EXPECT_EQ(sounds->Played(0).Sound, SoundTypes::RoadBuilt);
    // Position 31 holds the play with index 8 + 31 = 39, an odd one and so a button click.
    EXPECT_EQ(sounds->Played(31).Sound, SoundTypes::UIButtonClick);
    for (size_t i = 1; i < sounds->PlayedCount(); ++i) {
        EXPECT_NEAR(sounds->Played(i).Time - sounds->Played(i - 1).Time, 1.0 / 60.0, 1e-9);
    }
}

TEST_F(SoundsTest, WithoutADeviceTheGameSaysSoOnceAndOtherwiseGoesOnAsBefore) {
    Start(Config(), false);
    EXPECT_TRUE(sounds->Loaded());
    EXPECT_FALSE(sounds->DeviceOpen());
    // The capture covers the whole start, so a message repeated for each clip or for the music
    // would raise this count.
    EXPECT_EQ(log.Count(LogLevel::Info), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Info,
                             "<b>[MSounds]:</b> No audio device (this run asks for none): "
                             "the game runs silent"));
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
    sounds->Play(SoundTypes::RoadBuilt);
    // A sound is logged when the game asks for it with sound on, even if nobody can hear it.
    EXPECT_EQ(PlayedTypes(), std::vector<SoundTypes>{SoundTypes::RoadBuilt});
    EXPECT_FALSE(sounds->MusicPlaying());
}

// Each case replaces the RoadBuilt clip with one that cannot be loaded, and expects one error
// while the click and the music go on working.
TEST_F(SoundsTest, AClipThatCannotBePlayedIsNamedWithItsEntryAndTheOthersPlay) {
    // A valid clip of 4410 frames. The second case drops its last 1000 bytes, so the header
    // promises more data than follows.
    const std::string whole = TestSupport::SquareWav(kRate, kRate / 10, 20000);
    const struct {
        const char* Name;
        std::string Clip;
        // Left empty where no file may be written: "gone" has to be missing, and "../long" is
        // refused for its form.
        std::string Bytes;  // written as <clip>.wav unless empty
        const char* Why;
    } cases[] = {
        {"missing", "gone", "", "gone.wav"},
        {"cut short", "cut", whole.substr(0, whole.size() - 1000), "cut.wav"},
        {"not a sound", "text", "RIFF and then nothing of use", "text.wav"},
        {"a path out of the folder", "../long", "",
         "a clip is named by its file name in the sounds folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Brings back the good files and entries of all types, so only the entry replaced below is
        // bad in this case.
        auto config = Config();
        if (!c.Bytes.empty()) {
            std::ofstream(folder / (c.Clip + ".wav"), std::ios::binary) << c.Bytes;
        }
        config->Sounds.InsertOrAssign(SoundTypes::RoadBuilt,
                                      Veltra::Configs::AudioClipParameters{c.Clip, 0.5f});
        // The fixture lives through all the cases, so errors of the previous one have to go before
        // the next start.
        log.Clear();
        Start(config);
        const auto errors = log.Messages(LogLevel::Error);
        // Exactly one error also shows that the remaining clips were loaded without complaint.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr("Sounds.json: Sounds[RoadBuilt]: the clip \"" + c.Clip +
                                         "\" (" + (folder / (c.Clip + ".wav")).string() + ")"));
        EXPECT_THAT(errors[0], HasSubstr(c.Why));
        EXPECT_THAT(errors[0], HasSubstr("the game goes on without it"));
        sounds->Play(SoundTypes::RoadBuilt);
        EXPECT_EQ(Audio::PlayingCount(), 0);
        sounds->Play(SoundTypes::UIButtonClick);
        EXPECT_EQ(Audio::PlayingCount(), 1);
        EXPECT_TRUE(sounds->MusicPlaying());
        // The same order as in the destructor: the manager has to let go of the device before it
        // is destroyed and the next case opens another.
        runtime.reset();
        device.reset();
    }
}

}  // namespace
