// What the game says over the map: the tutorial's line with its finger, why a locked region
// cannot be bought, a newly met resource, and the level-up banner.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/e2e/run_veltra.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

json Play(const std::string& name, const std::string& steps) {
    const fs::path data = E2e::IsolatedDataHome() / name;
    fs::remove_all(data);
    fs::create_directories(data);
    json dumps;
    const auto run = E2e::RunScenario(data, "{\"steps\":[" + steps + "]}", dumps, "--seed 4");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    return dumps;
}

TEST(Explanations, TheTutorialLineShowsWithTheFingerAndGoesWithIt) {
    const json dumps = Play("hint-tutorial", R"(
        {"wait":2}, {"dump":"met"},
        {"wait":4}, {"dump":"stage 0"},
        {"drag":{"from":800,"to":790}}, {"wait":2}, {"dump":"stage 1"},
        {"debugSet":{"CurrentMoney":5000}},
        {"drag":{"from":800,"to":830}}, {"debugSet":{"CurrentMoney":0}}, {"wait":2},
        {"dump":"stage 2, nothing to spend"})");
    ASSERT_EQ(dumps.size(), 4u);
    // The power plant is the first resource the player meets: pointed out once, at once.
    EXPECT_EQ(dumps[0]["hint"], "New resource: Electricity. Cities will ask for it");
    const struct {
        const char* Label;
        int Stage;
        json Hint;
    } expected[] = {
        {"stage 0", 0, "Drag from the power plant to the city"},
        {"stage 1", 1, "Drag from the small building to the other city"},
        {"stage 2, nothing to spend", 2, nullptr},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        const json& dump = dumps[i + 1];
        SCOPED_TRACE(expected[i].Label);
        EXPECT_EQ(dump["tutorialStage"], expected[i].Stage);
        EXPECT_EQ(dump["hint"], expected[i].Hint);
        EXPECT_EQ(dump["finger"].is_null(), expected[i].Hint.is_null()) << dump["finger"];
    }
}

// The steps of a tap on region `id`: on its padlock or price tag ("lock"), or on its bare land.
std::string Tap(const std::string& where, int id) {
    return R"({"click":{")" + where + R"(":)" + std::to_string(id) + "}}";
}

TEST(Explanations, ATapOnALockedRegionSaysWhatIsMissing) {
    // Region 2 borders the start region, 6 does not; at level 2 a region costs 600.
    for (const std::string where : {"lock", "land"}) {
        SCOPED_TRACE(where);
        const json dumps = Play("hint-" + where, R"({"wait":5}, )" + Tap(where, 2) +
                                                     R"(, {"dump":"beside"}, )" + Tap(where, 6) +
                                                     R"(, {"dump":"far"},
            {"debugSet":{"CurrentLevel":2}}, {"debugSet":{"CurrentMoney":10}}, {"wait":0.5}, )" +
                                                     Tap(where, 2) + R"(, {"dump":"too dear"},
            {"wait":5}, {"dump":"later"})");
        ASSERT_EQ(dumps.size(), 4u);
        EXPECT_EQ(dumps[0]["hint"], "Reach level 2 to buy more land");
        EXPECT_EQ(dumps[1]["hint"], "Buy a neighbouring region first");
        EXPECT_EQ(dumps[2]["regions"]["2"], "CanUnlockForMoney");
        EXPECT_EQ(dumps[2]["hint"], "You need 600 coins to buy this land");
        EXPECT_EQ(dumps[2]["money"], 10.0) << "the tap bought nothing";
        // A few seconds later the explanation has gone; the tutorial's line is back.
        EXPECT_EQ(dumps[3]["hint"], "Drag from the power plant to the city");
    }
}

TEST(Explanations, TheLandOfARegionTheMoneyReachesPointsAtItsPrice) {
    const json dumps = Play("hint-affordable", R"({"wait":5},
        {"debugSet":{"CurrentLevel":2}}, {"debugSet":{"CurrentMoney":5000}}, {"wait":0.5}, )" +
                                                   Tap("land", 2) + R"(, {"dump":"affordable"},
        {"click":{"unlock":2}}, {"wait":0.5}, {"dump":"bought"}, )" +
                                                   Tap("land", 2) + R"(, {"dump":"own land"})");
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0]["regions"]["2"], "CanUnlockForMoney") << "only the price buys it";
    EXPECT_EQ(dumps[0]["hint"], "Tap the price to buy this land");
    EXPECT_EQ(dumps[1]["regions"]["2"], "Unlocked");
    // The explanation goes with the purchase, and the player's own land explains nothing.
    EXPECT_NE(dumps[1]["hint"], "Tap the price to buy this land");
    EXPECT_NE(dumps[2]["hint"], "Tap the price to buy this land");
    EXPECT_NE(dumps[2]["hint"], "Buy a neighbouring region first");
}

TEST(Explanations, ALevelUpShowsABannerForAMomentWithoutStoppingPlay) {
    const json dumps = Play("level-banner", R"(
        {"wait":4}, {"dump":"before"},
        {"debugSet":{"CurrentLevel":2}}, {"wait":0.5}, {"dump":"levelled"},
        {"drag":{"from":800,"to":790}}, {"dump":"played"},
        {"wait":3}, {"dump":"later"})");
    ASSERT_EQ(dumps.size(), 4u);
    EXPECT_EQ(dumps[0]["levelUpBanner"]["shown"], false);
    EXPECT_EQ(dumps[1]["levelUpBanner"], json::parse(R"({"shown":true,"level":2})"));
    // The drag under the banner still builds its road.
    EXPECT_EQ(dumps[2]["roads"], 1);
    EXPECT_EQ(dumps[3]["levelUpBanner"]["shown"], false);
}

}  // namespace
