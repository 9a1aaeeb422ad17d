// A launched game, the next level from the developer page and a won round leave their events in
// the data folder's analytics file, in order, with the level's label; switched off, none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/run_veltra.h"

namespace {
using E2e::RunVeltra;
namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Parses one JSON object per line, keeping the file's order. A file that can't be opened gives an
// empty list, while a blank or malformed line makes `parse` throw and so fails the test.
std::vector<ordered_json> Events(const fs::path& file) {
    std::ifstream in(file);
    std::vector<ordered_json> events;
    for (std::string line; std::getline(in, line);) {
        events.push_back(ordered_json::parse(line));
    }
    return events;
}

// `ordered_json` keeps keys as written, so comparing this list checks their order as well as their
// names. The event must have "parameters": `[]` on a const object can't add a missing key.
std::vector<std::string> Keys(const ordered_json& event) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : event["parameters"].items()) {
        keys.push_back(key);
    }
    return keys;
}

TEST(AnalyticsScenario, ANextLevelAndAWinAreInTheFileInOrder) {
    const fs::path data = E2e::IsolatedDataHome() / "analytics";
    // A file left by an earlier run could otherwise be read as this run's events.
    fs::remove_all(data);
    fs::create_directories(data);
    const fs::path script = data / "play.json";
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the game is launched.
    std::ofstream(script) << R"({"steps":[
        {"wait":1}, {"debug":"LaunchNextLevel"}, {"wait":2},
        {"debug":"WinRound"}, {"wait":2}, {"dump":"won"}]})";
    const auto run = RunVeltra("--headless --data-dir '" + data.string() + "' --script '" +
                               script.string() + "' --dump '" + (data / "d.json").string() + "'");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const auto events = Events(data / "analytics.jsonl");
    std::vector<std::string> names;
    for (const auto& e : events) {
        names.push_back(e["name"]);
    }
    const std::vector<std::string> order{"level_start",  "progression",     "level_finish",
                                         "level_result", "level_completed", "progression"};
    // Stops here on a mismatch, since the checks below index events 0 to 5 directly.
    ASSERT_EQ(names, order);
    const std::vector<std::string> level{"level_number", "level_name", "level_count",
                                         "level_diff",   "level_loop", "level_random"};
    EXPECT_EQ(Keys(events[0]), level);
    // Taken from the first event rather than fixed, so a level_number of 2 makes both progression
    // events carry "level_2".
    const int number = events[0]["parameters"]["level_number"];
    const std::string label = "level_" + std::to_string(number);
    EXPECT_EQ(events[1]["parameters"]["status"], "start");
    EXPECT_EQ(events[1]["parameters"]["label"], label);
    std::vector<std::string> finish = level;
    finish.insert(finish.end(), {"result", "time"});
    EXPECT_EQ(Keys(events[2]), finish);
    EXPECT_EQ(events[2]["parameters"]["result"], "win");
    const std::string name = events[0]["parameters"]["level_name"];
    // The level's name is itself the key here; comparing whole objects also rejects extra
    // parameters.
    ordered_json result;
    result[name] = "win";
    EXPECT_EQ(events[3]["parameters"], result);
    // The level just played: the next level was launched from level 1, the win raised it after.
    EXPECT_EQ(events[4]["parameters"]["level"], 2);
    EXPECT_EQ(events[5]["parameters"]["status"], "complete");
    EXPECT_EQ(events[5]["parameters"]["label"], label);
    for (const auto& e : events) {
        // Exactly name, parameters and time.
        EXPECT_EQ(e.size(), 3u) << e.dump();
        EXPECT_TRUE(e["time"].is_string()) << e.dump();
    }
}

// Plays the same steps as the test above, but sets the switch before the level is launched.
TEST(AnalyticsScenario, TheDeveloperSwitchTurnsTheFileOff) {
    const fs::path data = E2e::IsolatedDataHome() / "analytics-off";
    fs::remove_all(data);
    fs::create_directories(data);
    const fs::path script = data / "play.json";
    std::ofstream(script) << R"({"steps":[
        {"wait":1}, {"debugSet":{"LocalAnalytics":false}}, {"debug":"LaunchNextLevel"},
        {"wait":2}, {"debug":"WinRound"}, {"wait":2}, {"dump":"won"}]})";
    const auto run = RunVeltra("--headless --data-dir '" + data.string() + "' --script '" +
                               script.string() + "' --dump '" + (data / "d.json").string() + "'");
    // A game that failed to start would leave no file either, so the exit code has to be checked
    // first.
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    // Even an empty file fails this.
    EXPECT_FALSE(fs::exists(data / "analytics.jsonl"));
}

}  // namespace
