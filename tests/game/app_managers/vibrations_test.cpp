// MVibrations and its configuration: the setting, the 11 ms guard of default rumbles, custom
// rumbles, presets on devices with rich haptics, missing entries, button clicks, the entry point.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/services/haptics.h"
#include "engine/storage/assets.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_config.h"
#include "framework/core/ui/ui_manager.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_vibrations.h"
#include "game/components/map_components.h"
#include "game/configs/config_set.h"
#include "game/configs/vibrations_config.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/minimal_managers.h"

namespace {

using namespace Engine;
using Veltra::AppManagers::MData;
using Veltra::AppManagers::MVibrations;
using Veltra::AppManagers::Vibrations;
using Veltra::Configs::VibrationParameters;
using Veltra::Configs::VibrationsConfig;
using Veltra::Configs::VibrationsTypes;
using Kind = HapticRequest::Kind;

// Click: default rumble; light: custom 20 ms at 60; medium: preset only; heavy: no entry.
std::shared_ptr<VibrationsConfig> TestConfig() {
    auto config = std::make_shared<VibrationsConfig>();
    // After the preset come the custom switch, the duration in milliseconds and the strength. With
    // the switch off the zeros are not used: the manager plays its default of 25 ms at 100.
    config->Vibrations.InsertOrAssign(VibrationsTypes::UIButtonClick,
                                      VibrationParameters{HapticType::Selection, false, 0, 0});
    config->Vibrations.InsertOrAssign(VibrationsTypes::LightImpact,
                                      VibrationParameters{HapticType::LightImpact, true, 20, 60});
    config->Vibrations.InsertOrAssign(VibrationsTypes::MediumImpact,
                                      VibrationParameters{HapticType::MediumImpact, false, 0, 0});
    return config;
}

// Builds the request a plain rumble is expected to leave, for comparison as a whole. Fields not
// set here keep their defaults.
HapticRequest Plain(int ms, int amplitude) {
    HapticRequest r;
    r.What = Kind::Vibration;
    r.DurationMs = ms;
    r.Amplitude = amplitude;
    return r;
}

// Runs the vibration manager with a given configuration and reads the requests that reached the
// haptics layer. Start() ends by clearing both the played requests and the log, so a test sees
// only what it caused itself.
struct VibrationsTest : ::testing::Test {
    VibrationsTest() { SettingsStore::Install(std::make_unique<MemoryKeyValueStore>()); }
    ~VibrationsTest() override { SettingsStore::Install(nullptr); }

    // A null `config` is allowed and leaves a manager that gives up during the frames run here.
    void Start(std::shared_ptr<const VibrationsConfig> config, bool enableLog = true) {
        ui = &TestSupport::AddPlainUIManager();
        std::vector<std::string> errors;
        const TestSupport::DataManagers managers = TestSupport::AddDataManagers(
            Veltra::Configs::LoadConfigSet(VELTRA_ASSETS_DIR, errors), 1);
        data = managers.Data;
        vibrations = &managers.Object->AddComponent<MVibrations>(std::move(config), enableLog);
        managers.Object->SetActive(true);
        runtime.RunFrames(3);
        // The played requests are kept globally and could still hold those of an earlier test.
        Haptics::ClearPlayed();
        log.Clear();
    }

    Runtime runtime;
    LogCapture log;
    Brimlet::Core::UI::Manager::UIManager* ui = nullptr;
    MData* data = nullptr;
    MVibrations* vibrations = nullptr;
};

TEST_F(VibrationsTest, TheSavedSettingDecidesAndWithItOffNothingVibratesOrIsLogged) {
    Start(TestConfig());
    ASSERT_EQ(MVibrations::Resolve(), vibrations);
    EXPECT_TRUE(vibrations->VibrationsEnabled.Value());
    // Changed in the saved data, not on the manager: the manager's own flag has to follow at once.
    data->VibrationEnabled.SetValue(false);
    EXPECT_FALSE(vibrations->VibrationsEnabled.Value());
    Vibrations::PlayVibration(VibrationsTypes::LightImpact);
    // This type has no entry and would normally log an error. Silence here shows that the switch
    // is tested before the entry is looked up.
    Vibrations::PlayVibration(VibrationsTypes::HeavyImpact);
    EXPECT_TRUE(Haptics::Played().empty());
    EXPECT_TRUE(log.Entries().empty());

    data->VibrationEnabled.SetValue(true);
    Vibrations::PlayVibration(VibrationsTypes::LightImpact);
    ASSERT_EQ(Haptics::Played().size(), 1u);
    // The custom values of the entry, not the default of 25 ms at 100.
    EXPECT_EQ(Haptics::Played()[0], Plain(20, 60));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "<b>[MVibrations]:</b> Played LightImpact vibration"));
}

TEST_F(VibrationsTest, DefaultRumblesAreNeverStartedTwiceWithin11Milliseconds) {
    Start(TestConfig());
    vibrations->PlayVibration(VibrationsTypes::UIButtonClick);
    // No time passes between two calls in the same frame, so 0 ms is below the limit and the
    // second rumble is dropped, not delayed.
    vibrations->PlayVibration(VibrationsTypes::UIButtonClick);
    ASSERT_EQ(Haptics::Played().size(), 1u);
    EXPECT_EQ(Haptics::Played()[0], Plain(25, 100));
    // 1/60 s is 16.7 ms, which is past the 11 ms, so the next rumble is let through.
    runtime.Step();  // one frame is about 16 ms
    vibrations->PlayVibration(VibrationsTypes::UIButtonClick);
    EXPECT_EQ(Haptics::Played().size(), 2u);
}

// The guard works in one direction only: custom rumbles ignore it, yet each one restarts the
// interval that default rumbles must wait out.
TEST_F(VibrationsTest, CustomRumblesPlayEveryTimeAndMoveTheIntervalStart) {
    Start(TestConfig());
    runtime.Step();
    vibrations->PlayVibration(VibrationsTypes::LightImpact);
    vibrations->PlayVibration(VibrationsTypes::LightImpact);
    EXPECT_EQ(Haptics::Played().size(), 2u);
    // The custom one just now keeps a default one from starting in the same frame.
    vibrations->PlayVibration(VibrationsTypes::UIButtonClick);
    // Still two: the click asks for a default rumble 0 ms after the last custom one and is
    // dropped.
    EXPECT_EQ(Haptics::Played().size(), 2u);
}

// Where rich haptics are supported the preset wins over both kinds of rumble, and the guard does
// not hold it back: two presets play in the same frame.
TEST_F(VibrationsTest, DevicesWithRichHapticsPlayTheConfiguredPreset) {
    Start(TestConfig());
    Haptics::SetRichSupported(true);
    vibrations->PlayVibration(VibrationsTypes::MediumImpact);
    // This entry has its custom switch on, with 20 ms at 60, but its preset is played all the
    // same.
    vibrations->PlayVibration(VibrationsTypes::LightImpact);
    ASSERT_EQ(Haptics::Played().size(), 2u);
    EXPECT_EQ(Haptics::Played()[0].What, Kind::Preset);
    EXPECT_EQ(Haptics::Played()[0].Preset, HapticType::MediumImpact);
    EXPECT_EQ(Haptics::Played()[1].Preset, HapticType::LightImpact);
}

TEST_F(VibrationsTest, ATypeWithoutAnEntryIsReportedAndDoesNotVibrate) {
    Start(TestConfig());
    vibrations->PlayVibration(VibrationsTypes::HeavyImpact);
    EXPECT_TRUE(Haptics::Played().empty());
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "<b>[MVibrations]:</b> HeavyImpact vibration is missing"));
    // The info line "Played ..." is written only for a vibration that was really started.
    EXPECT_EQ(log.Count(LogLevel::Info), 0u);
}

TEST_F(VibrationsTest, EveryUIButtonClickVibrates) {
    Start(TestConfig());
    // Raises the UI manager's event without calling the vibration manager, so this tests the
    // subscription made at start.
    ui->UiButtonClicked.Execute();
    ASSERT_EQ(Haptics::Played().size(), 1u);
    EXPECT_EQ(Haptics::Played()[0], Plain(25, 100));
}

TEST_F(VibrationsTest, WithoutAConfigurationTheManagerGivesUpAndTheEntryPointSaysSo) {
    Start(nullptr);
    runtime.RunFrames(3);
    // After giving up, the manager can no longer be resolved, just as if it had never been added.
    EXPECT_EQ(MVibrations::Resolve(), nullptr);
    // The static entry point has to cope with the missing manager: it logs an error and returns,
    // so callers need no check of their own.
    Vibrations::PlayVibration(VibrationsTypes::UIButtonClick);
    EXPECT_TRUE(Haptics::Played().empty());
    EXPECT_TRUE(log.Contains(
        LogLevel::Error, "[MVibration]: Action failed. Vibration Manager is not initialized yet."));
}

// Does without the fixture, whose Start() clears the log and with it the very errors looked for
// here.
TEST(VibrationsStart, ErrorsOfAMissingConfigurationAreBothLogged) {
    SettingsStore::Install(std::make_unique<MemoryKeyValueStore>());
    {
        // The inner scope ends the runtime and the log capture before the store is taken away
        // below.
        Runtime runtime;
        LogCapture log;
        GameObject& managers = GameObject::Create("Managers");
        // Added to an active object, so the manager starts within the two frames that follow, with
        // no SetActive call.
        managers.AddComponent<MVibrations>(nullptr);
        runtime.RunFrames(2);
        // The first error names the cause, the second the consequence; both are needed to
        // understand why nothing vibrates.
        EXPECT_TRUE(
            log.Contains(LogLevel::Error, "<b>[MVibrations]:</b> VibrationsConfig is not stated"));
        EXPECT_TRUE(log.Contains(LogLevel::Error,
                                 "<b>[MVibrations]:</b> Couldn't initialize due to errors"));
    }
    SettingsStore::Install(nullptr);
}

// Loads the shipped file first, where an exception would fail the test, then writes one small file
// per bad entry and expects the loader to refuse it.
TEST(VibrationsConfigFile, TheShippedFileHasEveryTypeAndBadEntriesAreRefusedByName) {
    const auto shipped = Veltra::Configs::LoadVibrationsConfig(std::string(VELTRA_ASSETS_DIR) +
                                                               "/configs/VibrationsConfig.json");
    for (auto type : {VibrationsTypes::UIButtonClick, VibrationsTypes::LightImpact,
                      VibrationsTypes::MediumImpact, VibrationsTypes::HeavyImpact}) {
        EXPECT_NE(shipped->Vibrations.TryGet(type), nullptr) << static_cast<int>(type);
    }

    struct Case {
        // The key, a comma and a space, then the entry's JSON; the loop below relies on exactly
        // this form.
        const char* Entry;
        const char* Complaint;
    };
    // The rows cover an unknown key, an unknown preset, a custom rumble with zero duration, one
    // with strength 300, and text where a boolean belongs. The last complaint is just the name of
    // the field.
    const Case cases[] = {
        {R"(9, {"HapticType": 0, "UseCustom": false, "Duration": 0, "Strength": 0})",
         "unknown vibration type 9"},
        {R"(1, {"HapticType": 12, "UseCustom": false, "Duration": 0, "Strength": 0})",
         "unknown HapticType 12"},
        {R"(1, {"HapticType": 0, "UseCustom": true, "Duration": 0, "Strength": 50})",
         "a custom vibration needs"},
        {R"(1, {"HapticType": 0, "UseCustom": true, "Duration": 30, "Strength": 300})",
         "a custom vibration needs"},
        {R"(1, {"HapticType": 0, "UseCustom": "yes", "Duration": 30, "Strength": 3})", "UseCustom"},
    };
    StorageTest::TempFolder folder;
    for (const Case& c : cases) {
        std::string entry = c.Entry;
        // The key is a bare number, so the first comma ends it: "9, {...}" splits into "9" and,
        // two characters further on, the text from the brace.
        const std::string key = entry.substr(0, entry.find(','));
        const std::string value = entry.substr(entry.find(',') + 2);
        const std::string file = (folder.Path() / "VibrationsConfig.json").string();
        // The key goes into both key lists and the entry into the values. Every case overwrites
        // the same file, and the temporary stream closes it before the loader opens it.
        std::ofstream(file) << R"({"Vibrations": {"_keyValues": [)" << key << R"(], "_keys": [)"
                            << key << R"(], "_values": [)" << value << "]}}";
        try {
            Veltra::Configs::LoadVibrationsConfig(file);
            // Reached only if the loader accepted the entry. It records a failure without leaving
            // the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.Entry;
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Complaint), std::string::npos) << e.what();
            // The message must also name the file, so that a bad entry can be traced to where it
            // was written.
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
    }
}

}  // namespace
