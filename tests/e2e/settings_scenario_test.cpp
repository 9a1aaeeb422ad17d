// The settings window and the game's sound, played by the real executable: the switches are
// stored and survive a restart, the ways the window closes, the back key's order, and what a
// built road leaves in a recording of the mixed output with sound on and off.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/run_veltra.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path FreshFolder(const std::string& name) {
    const fs::path data = E2e::IsolatedDataHome() / name;
    fs::remove_all(data);
    fs::create_directories(data);
    return data;
}

json Settings(bool shown, bool sound, bool music, bool vibration) {
    return {{"shown", shown}, {"sound", sound}, {"music", music}, {"vibration", vibration}};
}

TEST(SettingsScenario, TheSwitchesAreStoredAsPressedAndSurviveARestart) {
    const fs::path data = FreshFolder("settings-stored");
    json dumps;
    auto run = E2e::RunScenario(data, R"({"steps":[
        {"wait":4}, {"dump":"new game"},
        {"click":{"button":"settings"}}, {"dump":"open"},
        {"click":{"button":"sound"}}, {"click":{"button":"music"}},
        {"click":{"button":"vibration"}}, {"dump":"all off"},
        {"click":{"button":"music"}}, {"dump":"music on again"},
        {"click":{"button":"close"}}, {"wait":0.5}, {"dump":"closed"}]})",
                                dumps);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(dumps.size(), 5u);
    EXPECT_EQ(dumps[0]["settings"], Settings(false, true, true, true));
    EXPECT_EQ(dumps[1]["settings"], Settings(true, true, true, true));
    EXPECT_EQ(dumps[1]["window"], "UIWSettings");
    EXPECT_EQ(dumps[2]["settings"], Settings(true, false, false, false));
    EXPECT_EQ(dumps[3]["settings"], Settings(true, false, true, false));
    EXPECT_EQ(dumps[4]["settings"], Settings(false, false, true, false));
    EXPECT_EQ(dumps[4]["window"], "UIWGameplay");
    // No audio device was named: the run is silent and says so in the dump.
    EXPECT_EQ(dumps[4]["audio"]["device"], false);

    const auto stored = E2e::RunVeltra("--print-store --data-dir '" + data.string() + "'");
    ASSERT_EQ(stored.ExitCode, 0) << stored.Output;
    const json store = json::parse(stored.Output);
    EXPECT_EQ(store["SoundEnabled"]["value"], 0);
    EXPECT_EQ(store["MusicEnabled"]["value"], 1);
    EXPECT_EQ(store["VibrationEnabled"]["value"], 0);

    run = E2e::RunScenario(data, R"({"steps":[{"wait":4}, {"dump":"restarted"}]})", dumps);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["settings"], Settings(false, false, true, false));
}

TEST(SettingsScenario, ATapOutsideOrTheBackKeyClosesTheWindowAndTheBackKeyTakesPopupsFirst) {
    const fs::path data = FreshFolder("settings-closing");
    json dumps;
    // 800 is the power plant, 790 the nearest city: a road makes the city's popup open on a tap.
    const auto run = E2e::RunScenario(data, R"({"steps":[
        {"wait":4}, {"drag":{"from":800,"to":790}}, {"wait":1},
        {"click":{"building":790}}, {"wait":0.5}, {"dump":"popup"},
        {"key":"back"}, {"wait":0.5}, {"dump":"popup closed"},
        {"key":"back"}, {"wait":0.5}, {"dump":"nothing to close"},
        {"click":{"button":"settings"}}, {"wait":0.5}, {"dump":"open"},
        {"key":"back"}, {"wait":0.5}, {"dump":"closed by the key"},
        {"click":{"button":"settings"}}, {"wait":0.5},
        {"tapAt":[30, 30]}, {"wait":0.5}, {"dump":"closed by a tap outside"},
        {"click":{"button":"settings"}}, {"wait":0.5},
        {"tapAt":[270, 560]}, {"wait":0.5}, {"dump":"a tap on the card"}]})",
                                      dumps);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(dumps.size(), 7u);
    EXPECT_EQ(dumps[0]["popups"], json::array({"UIPCityUpgradePopup"}));
    EXPECT_EQ(dumps[1]["popups"], json::array());
    EXPECT_EQ(dumps[1]["window"], "UIWGameplay");
    EXPECT_EQ(dumps[2]["window"], "UIWGameplay");
    EXPECT_EQ(dumps[3]["window"], "UIWSettings");
    EXPECT_EQ(dumps[4]["window"], "UIWGameplay");
    EXPECT_EQ(dumps[4]["settings"]["shown"], false);
    EXPECT_EQ(dumps[5]["window"], "UIWGameplay");
    // The card itself takes the tap: the window stays.
    EXPECT_EQ(dumps[6]["window"], "UIWSettings");
    EXPECT_EQ(dumps[6]["settings"]["shown"], true);
}

std::vector<int16_t> ReadSamples(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                          (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    }
    return samples;
}

// The loudest sample of stereo frames [from, to).
int Peak(const std::vector<int16_t>& samples, int64_t from, int64_t to) {
    int peak = 0;
    for (int64_t i = from * 2; i < to * 2 && i < static_cast<int64_t>(samples.size()); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(samples[static_cast<size_t>(i)])));
    }
    return peak;
}

// Plays a road with the mixed output recorded by SDL's disk driver.
json PlayRecorded(const fs::path& data, const std::string& before, std::vector<int16_t>& samples) {
    const fs::path recording = data / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    json dumps;
    const auto run = E2e::RunScenario(data, R"({"steps":[)" + before + R"(
        {"wait":3}, {"drag":{"from":800,"to":790}}, {"wait":1}, {"dump":"built"}]})",
                                      dumps);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    samples = ReadSamples(recording);
    return dumps.empty() ? json() : dumps[0];
}

TEST(SettingsScenario, ABuiltRoadIsHeardWithin200MillisecondsAndWithSoundOffNothingIs) {
    constexpr int64_t kRate = 44100;
    {
        SCOPED_TRACE("sound on, music off so that only the sounds are in the recording");
        const fs::path data = FreshFolder("sound-on");
        std::vector<int16_t> samples;
        const json dump = PlayRecorded(data, R"({"wait":4},
            {"click":{"button":"settings"}}, {"click":{"button":"music"}},
            {"click":{"button":"close"}},)",
                                       samples);
        ASSERT_EQ(dump["audio"]["device"], true);
        EXPECT_EQ(dump["audio"]["musicPlaying"], false);
        int64_t built = -1;
        double time = 0.0;
        for (const json& played : dump["audio"]["played"]) {
            if (played["sound"] == "RoadBuilt") {
                built = played["outputFrame"].get<int64_t>();
                time = played["time"].get<double>();
            }
        }
        ASSERT_GE(built, 0) << dump["audio"].dump();
        // The recording follows game time: the road, some seven seconds in, is that far in.
        EXPECT_GT(time, 6.5);
        EXPECT_NEAR(static_cast<double>(built) / kRate, time, 0.2);
        EXPECT_GT(Peak(samples, built, built + kRate / 5), 3000);
        // The music's fade-out is long over; the seconds before the drag are silent.
        EXPECT_EQ(Peak(samples, built - kRate, built - kRate / 2), 0);
    }
    {
        SCOPED_TRACE("sound and music off");
        const fs::path data = FreshFolder("sound-off");
        std::vector<int16_t> samples;
        const json dump = PlayRecorded(data, R"({"wait":4},
            {"click":{"button":"settings"}}, {"click":{"button":"music"}},
            {"click":{"button":"sound"}}, {"click":{"button":"close"}},)",
                                       samples);
        ASSERT_EQ(dump["audio"]["device"], true);
        EXPECT_EQ(dump["roads"], 1);
        ASSERT_GT(samples.size(), static_cast<size_t>(8 * kRate * 2));
        // Nothing after the switches were pressed and the music had faded out.
        EXPECT_EQ(Peak(samples, 6 * kRate, static_cast<int64_t>(samples.size() / 2)), 0);
        for (const json& played : dump["audio"]["played"]) {
            EXPECT_NE(played["sound"], "RoadBuilt");
        }
    }
}

}  // namespace
