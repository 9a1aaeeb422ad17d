// Time away from a game with three roads: what the welcome-back card offers and what
// "Collect" pays, for short, long and backwards absences.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/e2e/run_veltra.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Three roads: electricity to both start cities, and water from the region bought at level 2.
const char* kThreeRoads = R"(
    {"wait":4}, {"debugSet":{"CurrentMoney":50000}},
    {"drag":{"from":800,"to":790}}, {"drag":{"from":800,"to":830}},
    {"debugSet":{"CurrentLevel":2}}, {"click":{"unlock":2}}, {"wait":3},
    {"drag":{"from":1010,"to":790}}, {"wait":1}, {"dump":"before"})";

json Play(const std::string& name, const std::string& steps) {
    const fs::path data = E2e::IsolatedDataHome() / name;
    fs::remove_all(data);
    fs::create_directories(data);
    json dumps;
    const auto run = E2e::RunScenario(data, "{\"steps\":[" + steps + "]}", dumps, "--seed 2");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    return dumps;
}

TEST(OfflineScenario, TimeAwayPaysPartOfTheIncomeOnCollectUpToTheCap) {
    const struct {
        const char* Name;
        double Away;
        double PaidSeconds;  // 0: nothing offered
    } cases[] = {
        {"11 minutes", 660.0, 660.0},
        {"5 minutes: too short", 300.0, 0.0},
        {"5 hours: the 2-hour cap", 18000.0, 7200.0},
        {"the clock set back an hour", -3600.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const bool offered = c.PaidSeconds > 0.0;
        std::string steps = std::string(kThreeRoads) + ", {\"away\":" + std::to_string(c.Away) +
                            "}, {\"wait\":3}, {\"dump\":\"back\"}";
        if (offered) {
            steps += R"(, {"click":{"button":"collect"}}, {"dump":"collected"})";
        }
        // Another start at once: nothing is paid a second time.
        steps += R"(, {"away":0}, {"wait":3}, {"dump":"again"})";
        const json dumps = Play("offline-" + std::to_string(static_cast<int>(c.Away)), steps);
        ASSERT_EQ(dumps.size(), offered ? 4u : 3u);
        const json& before = dumps[0];
        const json& back = dumps[1];
        ASSERT_EQ(before["roads"], 3);
        const double perMinute = before["hud"]["incomePerMinute"].get<double>();
        ASSERT_GT(perMinute, 0.0);
        // The game comes back as it was saved at the quit, its roads included.
        EXPECT_EQ(back["roads"], 3);
        EXPECT_EQ(back["hud"]["incomePerMinute"], before["hud"]["incomePerMinute"]);
        EXPECT_EQ(back["offline"]["windowShown"], offered);
        EXPECT_EQ(back["offline"]["credited"], 0.0) << "nothing before Collect";
        const json& again = dumps.back();
        EXPECT_EQ(again["offline"]["windowShown"], false);
        EXPECT_EQ(again["offline"]["credited"], 0.0);
        // Measured whether paid or not; negative for the clock set back.
        const double away = back["offline"]["awaySeconds"].get<double>();
        EXPECT_GE(away, c.Away);
        EXPECT_LT(away, c.Away + 10.0) << "the away step and a few seconds of starting up";
        if (!offered) {
            continue;
        }
        const double expected =
            static_cast<double>(0.3f) * perMinute / 60.0 * std::min(away, c.PaidSeconds);
        const json& collected = dumps[2];
        const double credited = collected["offline"]["credited"].get<double>();
        EXPECT_NEAR(credited, expected, 1.0);
        EXPECT_EQ(collected["offline"]["windowShown"], false);
        // Money, not experience: deliveries in the frames of the tap add their own share.
        const double gained = collected["money"].get<double>() - back["money"].get<double>();
        EXPECT_GE(gained, credited - 1e-6);
        EXPECT_LT(collected["experience"].get<double>() - back["experience"].get<double>(),
                  gained - credited + 1e-6);
        // Stored with the payment: the next start has it and pays nothing more.
        EXPECT_GE(again["money"].get<double>(), back["money"].get<double>() + credited - 1e-6);
    }
}

}  // namespace
