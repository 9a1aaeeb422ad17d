// A new player follows the hint finger from a fresh data folder: each run reads where the finger
// points from the dumps and the next run drags or taps there, through the first road, the road
// from a small resource and a city upgrade; every run is a restart that resumes the stage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "tests/e2e/run_veltra.h"

namespace {
using E2e::RunVeltra;
namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kSeed = 11;
constexpr int kSamples = 24;  // a quarter second apart: more than one hint loop
constexpr double kSampleStep = 0.25;

json Play(const fs::path& data, const json& steps, const std::string& name) {
    const fs::path script = data.parent_path() / (name + ".json");
    const fs::path dumps = data.parent_path() / (name + "-dumps.json");
    std::ofstream(script) << json{{"steps", steps}}.dump();
    const auto run =
        RunVeltra("--headless --seed " + std::to_string(kSeed) + " --data-dir '" + data.string() +
                  "' --script '" + script.string() + "' --dump '" + dumps.string() + "'");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    std::ifstream in(dumps);
    return json::parse(in, nullptr, false);
}

// Dumps every quarter second after `settle` seconds.
json Sampling(double settle) {
    json steps = json::array({{{"wait", settle}}});
    for (int i = 0; i < kSamples; ++i) {
        steps.push_back({{"dump", "sample" + std::to_string(i)}});
        steps.push_back({{"wait", kSampleStep}});
    }
    return steps;
}

struct Path {
    json From;
    json To;
    int FirstShown = -1;  // sample index
};

// One hint as the samples saw it: where the finger showed up first, and where it was last seen
// before it vanished.
std::optional<Path> FingerPath(const json& dumps) {
    Path path;
    for (size_t i = 0; i < dumps.size(); ++i) {
        const json& finger = dumps[i]["finger"];
        const bool shown = finger.is_object() && finger["shown"].get<bool>();
        if (shown && path.FirstShown < 0) {
            path.FirstShown = static_cast<int>(i);
            path.From = json::array({finger["x"], finger["y"]});
        }
        if (shown) {
            path.To = json::array({finger["x"], finger["y"]});
        } else if (path.FirstShown >= 0) {
            return path;
        }
    }
    return std::nullopt;
}

TEST(TutorialScenario, FollowingTheFingerBuildsBothRoadsAndUpgradesACityToFinishTheTutorial) {
    const fs::path root = E2e::IsolatedDataHome() / "tutorial";
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path data = root / "data";

    // A new game: after the camera's flight and the tutorial's delay the finger drags 800 -> 790.
    const json first = Play(data, Sampling(4.0), "stage0");
    ASSERT_EQ(first.size(), static_cast<size_t>(kSamples));
    EXPECT_EQ(first[0]["tutorialStage"], 0);
    const auto road = FingerPath(first);
    ASSERT_TRUE(road) << first.dump();

    // Restarted in stage 0: the finger's drag builds the first road and stage 1 begins; the
    // small resource's road is shown once the money has come in for it.
    json steps = json::array({{{"wait", 4.0}},
                              {{"dragAt", {{"from", road->From}, {"to", road->To}}}},
                              {{"wait", 0.5}},
                              {{"dump", "firstRoad"}}});
    for (const json& s : Sampling(20.0)) {
        steps.push_back(s);
    }
    const json second = Play(data, steps, "stage1");
    ASSERT_EQ(second.size(), static_cast<size_t>(kSamples + 1));
    EXPECT_EQ(second[0]["tutorialStage"], 1);
    EXPECT_EQ(second[0]["roads"], 1);
    const auto smallRoad = FingerPath(json(second.begin() + 1, second.end()));
    ASSERT_TRUE(smallRoad) << second.dump();
    EXPECT_NE(smallRoad->From, road->From) << "the second hint starts elsewhere";

    // Restarted in stage 1: the drag from the small resource is the second road; stage 2.
    const json third =
        Play(data,
             json::array({{{"wait", 4.0}},
                          {{"dragAt", {{"from", smallRoad->From}, {"to", smallRoad->To}}}},
                          {{"wait", 0.5}},
                          {{"dump", "smallRoad"}}}),
             "stage2");
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0]["tutorialStage"], 2);
    EXPECT_EQ(third[0]["roads"], 2);

    // Stage 2 points at a random connected city once the upgrade is affordable. A probe run on
    // a copy finds where and when; the same seed and steps replay it on the real folder.
    const fs::path probe = root / "probe";
    fs::copy(data, probe, fs::copy_options::recursive);
    const json sampled = Play(probe, Sampling(45.0), "stage2-probe");
    const auto tap = FingerPath(sampled);
    ASSERT_TRUE(tap) << sampled.dump();
    EXPECT_GE(sampled[tap->FirstShown]["money"].get<double>(), 220.0);
    json tapSteps = json::array({{{"wait", 45.0}}});
    for (int i = 0; i < tap->FirstShown; ++i) {
        tapSteps.push_back({{"wait", kSampleStep}});
    }
    tapSteps.push_back({{"dump", "beforeTap"}});
    tapSteps.push_back({{"tapAt", tap->From}});
    tapSteps.push_back({{"wait", 1.0}});
    tapSteps.push_back({{"dump", "popup"}});
    // More than a whole hint loop with the popup open: the finger, which would tap a city under
    // the popup, stays out of sight.
    for (int i = 0; i < kSamples; ++i) {
        tapSteps.push_back({{"wait", kSampleStep}});
        tapSteps.push_back({{"dump", "popupOpen" + std::to_string(i)}});
    }
    tapSteps.push_back({{"click", {{"popupButton", "upgrade"}}}});
    tapSteps.push_back({{"wait", 1.0}});
    tapSteps.push_back({{"dump", "upgraded"}});
    const json all = Play(data, tapSteps, "stage3");
    ASSERT_EQ(all.size(), 3u + kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const json& open = all[2 + i];
        EXPECT_EQ(open["popups"], json::array({"UIPCityUpgradePopup"})) << open["label"];
        EXPECT_EQ(open["tutorialStage"], 2) << open["label"];
        ASSERT_TRUE(open["finger"].is_object()) << open["label"];
        EXPECT_FALSE(open["finger"]["shown"].get<bool>()) << open["label"];
    }
    const json last = json::array({all[0], all[1], all.back()});
    EXPECT_EQ(last[0]["finger"], sampled[tap->FirstShown]["finger"]) << "the replay matches";
    EXPECT_EQ(last[1]["popups"], json::array({"UIPCityUpgradePopup"}));
    EXPECT_EQ(last[2]["tutorialStage"], 3);
    EXPECT_TRUE(last[2]["finger"].is_null());
    int upgraded = 0;
    for (const auto& [id, city] : last[2]["cities"].items()) {
        upgraded += city["powerLevel"].get<int>() == 2 ? 1 : 0;
    }
    EXPECT_EQ(upgraded, 1);
    EXPECT_EQ(last[2]["roads"], 2);

    // Finished: nothing shows after a restart either.
    const json after = Play(data, Sampling(5.0), "finished");
    for (const json& d : after) {
        EXPECT_EQ(d["tutorialStage"], 3);
        EXPECT_TRUE(d["finger"].is_null());
    }
}

}  // namespace
