// Curve presets from configuration, and the errors when it is missing or incomplete.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/storage/json_asset.h"
#include "game/configs/curves_config.h"
#include "game/utilities/animation_curves/curves.h"

namespace {
using namespace Engine;
using Veltra::Configs::CurvesConfig;
using Veltra::Configs::CurveType;
using Veltra::Utilities::AnimationCurves::Curves;

// Follows curve presets from a configuration asset into the Curves lookups, and checks what is
// logged when the asset or a preset is missing. The configuration has to be in Assets before the
// presets are first read, either by a lookup or by the first scene load if that was asked for.
// Assets are cleared after each of these tests so that no configuration reaches the next one. The
// last test stands apart and checks the loader's error messages.
struct CurvesTest : ::testing::Test {
    void TearDown() override { Assets::Clear(); }
    Runtime runtime;
    LogCapture log;
};

TEST_F(CurvesTest, ShippedConfigurationGivesThreePresetsThatEndAtOne) {
    Assets::Add(LoadJsonAsset<CurvesConfig>(VELTRA_ASSETS_DIR "/configs/CurvesConfig.json"));
    for (CurveType type : {CurveType::EaseInOut, CurveType::SlowIn, CurveType::FastIn}) {
        const AnimationCurve* curve = Curves::GetPreset(type);
        ASSERT_NE(curve, nullptr);
        EXPECT_FLOAT_EQ(curve->Evaluate(0.0f), 0.0f);
        EXPECT_FLOAT_EQ(curve->Evaluate(1.0f), 1.0f);
    }
    // At a quarter of the way a straight line would give 0.25, so the slow start lies below it and
    // the fast start above.
    EXPECT_LT(Curves::SlowIn()->Evaluate(0.25f), 0.25f);
    EXPECT_GT(Curves::FastIn()->Evaluate(0.25f), 0.25f);
    EXPECT_NEAR(Curves::EaseInOut()->Evaluate(0.5f), 0.5f, 1e-6);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(CurvesTest, MissingPresetIsAnErrorWhileOthersWork) {
    auto config = std::make_shared<CurvesConfig>();
    config->CurvePresets.InsertOrAssign(CurveType::EaseInOut,
                                        AnimationCurve::EaseInOut(0, 0, 1, 1));
    config->CurvePresets.InsertOrAssign(CurveType::FastIn, AnimationCurve::LinearRamp(0, 0, 1, 1));
    Assets::Add(config);
    // Nothing was filled beforehand, so this first lookup also loads the configuration.
    EXPECT_EQ(Curves::SlowIn(), nullptr);
    EXPECT_NE(Curves::EaseInOut(), nullptr);
    EXPECT_NE(Curves::FastIn(), nullptr);
    // The whole list is compared, which shows that the two presets present logged nothing.
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"[Curves]: Preset SlowIn is not stated in config."}));
}

TEST_F(CurvesTest, WithoutConfigurationEveryAttemptLogsAgain) {
    Curves::FillAfterFirstSceneLoad();
    SceneManager::RegisterScene("Main", [](Scene&) {});
    SceneManager::LoadScene("Main");
    runtime.Step();
    EXPECT_EQ(Curves::EaseInOut(), nullptr);
    EXPECT_EQ(Curves::FastIn(), nullptr);
    const std::string error =
        "[Curves]: Couldn't initialize values! No instance of CurvesConfig found in project.";
    // One error comes from the scene load and one from each lookup: a failed attempt is not
    // remembered, so the next one tries again.
    EXPECT_EQ(log.Messages(LogLevel::Error), (std::vector<std::string>{error, error, error}));
}

TEST_F(CurvesTest, LoadedAfterTheFirstSceneOnly) {
    Curves::FillAfterFirstSceneLoad();
    auto config = std::make_shared<CurvesConfig>();
    // The ramp ends at 3, not the usual 1, so the value read below can only come from this
    // configuration.
    config->CurvePresets.InsertOrAssign(CurveType::SlowIn, AnimationCurve::LinearRamp(0, 0, 1, 3));
    // Added after the fill was asked for but before the scene loads, so finding it shows that the
    // reading waits for the scene.
    Assets::Add(config);
    SceneManager::RegisterScene("Main", [](Scene&) {});
    SceneManager::LoadScene("Main");
    runtime.Step();
    config->CurvePresets.Clear();  // the presets are a copy taken at load
    ASSERT_NE(Curves::SlowIn(), nullptr);
    EXPECT_FLOAT_EQ(Curves::SlowIn()->Evaluate(1.0f), 3.0f);
}

// Each message has to hold both the full path and the reason; for a wrong type the reason gives
// the path to the member inside the JSON.
TEST(JsonAsset, BadFilesNameTheFileAndTheMember) {
    const std::string dir = ::testing::TempDir();
    const struct {
        const char* Name;
        const char* Text;  // null: no file at all
        const char* Message;
    } cases[] = {
        {"missing.json", nullptr, "missing.json: cannot be opened"},
        {"truncated.json", "{\"CurvePresets\":", "truncated.json: malformed JSON at byte"},
        {"wrong.json", R"({"CurvePresets":{"_keys":[0],"_values":[{"Keys":[{"Time":"x"}]}]}})",
         "wrong.json: member \"CurvePresets._values[0].Keys[0].Time\": expected a number, "
         "found string"},
    };
    for (const auto& c : cases) {
        const std::string path = dir + "/" + c.Name;
        // Clears what an earlier run may have left, or the case of the missing file could find
        // one.
        std::remove(path.c_str());
        if (c.Text != nullptr) {
            // The temporary stream is closed at the end of the statement, so the text is on disk
            // before the loader opens it.
            std::ofstream(path) << c.Text;
        }
        try {
            LoadJsonAsset<CurvesConfig>(path);
            // Reached only if the load did not throw; it records a failure and lets the remaining
            // cases run.
            ADD_FAILURE() << c.Name << " was accepted";
        } catch (const AssetError& e) {
            // Searched for as a part of the text, since the message goes on, for instance with the
            // byte position.
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

}  // namespace
