// A saved game played by a scenario: deliveries on restored roads raise a level, the level buys
// a region through its unlock button, and the dumps agree with the economy's formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/storage/sqlite_key_value_store.h"
#include "tests/e2e/run_veltra.h"

namespace {
using E2e::RunVeltra;
namespace fs = std::filesystem;
using nlohmann::json;

// Default configuration: exponent 2, 40 per unit, 4 % of the road price per trip plus 15.
double TripMoney(double distance) {
    return 15.0 + 2.0 * (40.0f * static_cast<float>(distance)) * static_cast<double>(0.04f);
}

// True when `gain` is a sum of at most `most` trips of the two roads.
bool IsSumOfTrips(double gain, double t1, double t2, int most) {
    for (int a = 0; a <= most; ++a) {
        for (int b = 0; a + b <= most; ++b) {
            if (std::abs(a * t1 + b * t2 - gain) < 1e-3) {
                return true;
            }
        }
    }
    return false;
}

// A data folder holding only the given progress record.
fs::path SavedGame(const std::string& name, const std::string& regionsData) {
    const fs::path data = E2e::IsolatedDataHome() / name;
    fs::remove_all(data);
    fs::create_directories(data);
    auto store = Engine::SqliteKeyValueStore::Open(data / "settings.sqlite3");
    EXPECT_TRUE(store);
    if (!store) {
        return {};
    }
    store->SetString("RegionsData", regionsData);
    EXPECT_TRUE(store->Flush());
    return data;
}

TEST(EconomyScenario, DeliveriesLevelUpAndTheLevelBuysARegion) {
    const fs::path data = SavedGame(
        "economy",
        R"({"UnlockedRegions":[1],"ConstructedRoads":[{"BuildingA":800,"BuildingB":790,"Type":0},)"
        R"({"BuildingA":800,"BuildingB":830,"Type":0}],"UpgradedCities":{"_keyValues":[],"_keys":[],)"
        R"("_values":[]},"Money":{"value":1000.0},"Experience":{"value":2200.0},"Level":{"value":1},)"
        R"("CanUnlockRegionsCount":{"value":0},"ResourceTypesDiscovered":{"_keyValues":[0,2,1],)"
        R"("_keys":[0,2,1],"_values":[{"value":true},{"value":false},{"value":false}]}})");
    ASSERT_FALSE(data.empty());
    json dumps;
    const auto run = E2e::RunScenario(data, R"({"steps":[
        {"wait":0.1}, {"dump":"restored"},
        {"waitUntil":{"level":2,"timeout":120}}, {"dump":"levelled"},
        {"click":{"unlock":2}}, {"dump":"bought"}]})",
                                      dumps);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(dumps.size(), 3u);
    const json& restored = dumps[0];
    const json& levelled = dumps[1];
    const json& bought = dumps[2];

    // The two roads' lengths, from the map the game played on.
    std::ifstream mapFile(VELTRA_ASSETS_DIR "/maps/start_continent.json");
    const json map = json::parse(mapFile);
    auto at = [&](int id) {
        for (const auto& b : map["Buildings"]) {
            if (b["UniqueID"] == id) {
                return std::pair<double, double>(b["Position"][0], b["Position"][1]);
            }
        }
        ADD_FAILURE() << "no building " << id;
        return std::pair<double, double>(0, 0);
    };
    auto length = [&](int a, int b) {
        return std::hypot(at(a).first - at(b).first, at(a).second - at(b).second);
    };
    const double t1 = TripMoney(length(800, 790));
    const double t2 = TripMoney(length(800, 830));

    EXPECT_EQ(restored["roads"], 2);
    EXPECT_EQ(restored["level"], 1);
    EXPECT_DOUBLE_EQ(restored["expToNextLevel"].get<double>(), 2300.0);
    EXPECT_EQ(restored["regions"]["1"], "Unlocked");
    EXPECT_EQ(restored["regions"]["2"], "Locked");

    // The level came from deliveries: money grew by whole trips, experience restarted at 0.
    EXPECT_EQ(levelled["level"], 2);
    EXPECT_EQ(levelled["canUnlockRegionsCount"], 1);
    EXPECT_DOUBLE_EQ(levelled["expToNextLevel"].get<double>(), 4.0 * 1850 - 1400);
    const double earned = levelled["money"].get<double>() - 1000.0;
    EXPECT_GT(earned, 100.0);  // more than the 100 experience the level needed
    EXPECT_TRUE(IsSumOfTrips(earned, t1, t2, 30)) << earned;
    EXPECT_LT(levelled["experience"].get<double>(), std::max(t1, t2) + 1e-6);
    EXPECT_EQ(levelled["regions"]["2"], "CanUnlockForMoney");

    // The purchase at level 2 costs 2^2 x 150; trips may land in the frames of the tap.
    const double spent = levelled["money"].get<double>() - bought["money"].get<double>();
    EXPECT_TRUE(IsSumOfTrips(600.0 - spent, t1, t2, 3)) << spent;
    EXPECT_EQ(bought["canUnlockRegionsCount"], 0);
    EXPECT_EQ(bought["unlockedRegions"], json::array({1, 2}));
    EXPECT_EQ(bought["regions"]["2"], "Unlocked");
    EXPECT_EQ(bought["regions"]["3"], "Locked");  // no credit left for the other neighbours
}

// The level changed by the developer page and by a won round: each time the threshold is the new
// level's, and both bars show the kept experience against it. No roads, so the experience holds.
TEST(EconomyScenario, EveryWayTheLevelChangesBringsThatLevelsThreshold) {
    const fs::path data = SavedGame(
        "economy-threshold",
        R"({"UnlockedRegions":[1],"ConstructedRoads":[],"UpgradedCities":{"_keyValues":[],)"
        R"("_keys":[],"_values":[]},"Money":{"value":1000.0},"Experience":{"value":2200.0},)"
        R"("Level":{"value":1},"CanUnlockRegionsCount":{"value":0},"ResourceTypesDiscovered":)"
        R"({"_keyValues":[0],"_keys":[0],"_values":[{"value":true}]}})");
    ASSERT_FALSE(data.empty());
    json dumps;
    const auto run = E2e::RunScenario(data, R"({"steps":[
        {"wait":0.5}, {"dump":"restored"},
        {"debugSet":{"CurrentLevel":3}}, {"wait":0.1}, {"dump":"set"},
        {"debug":"LaunchPreviousLevel"}, {"wait":2}, {"dump":"previous"},
        {"debug":"LaunchNextLevel"}, {"wait":2}, {"dump":"next"},
        {"debug":"WinRound"}, {"wait":2}, {"click":{"button":"continue"}}, {"wait":1},
        {"dump":"won"}]})",
                                      dumps);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(dumps.size(), 5u);
    const std::pair<int, double> expected[] = {
        {1, 2300.0}, {3, 13400.0}, {2, 6000.0}, {3, 13400.0}, {4, 28200.0}};
    for (size_t i = 0; i < dumps.size(); ++i) {
        const json& d = dumps[i];
        const auto [level, threshold] = expected[i];
        SCOPED_TRACE(d["label"].get<std::string>());
        EXPECT_EQ(d["level"], level);
        EXPECT_DOUBLE_EQ(d["experience"].get<double>(), 2200.0);
        EXPECT_DOUBLE_EQ(d["expToNextLevel"].get<double>(), threshold);
        EXPECT_EQ(d["hud"]["level"], std::to_string(level));
        EXPECT_NEAR(d["hud"]["progress"].get<double>(), 2200.0 / threshold, 1e-6);
        ASSERT_TRUE(d["levelPanel"].is_object());
        EXPECT_EQ(d["levelPanel"]["percent"],
                  std::to_string(static_cast<int>(2200.0 / threshold * 100.0)) + "%");
    }
}

}  // namespace
