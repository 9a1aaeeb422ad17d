// From a fresh data folder: start-up within the first second, the HUD with a new game's level and
// money, developer changes shown on it, a round won and its reward paid once by the round-end
// window's continue button; screenshots of the loading screen and the HUD.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/render/image.h"
#include "tests/e2e/run_veltra.h"

namespace {
using E2e::RunVeltra;
namespace fs = std::filesystem;
using nlohmann::json;

// One scripted run leaves five dumps, and the checks read them by position: started, debugged,
// launched, won, continued. Each step builds on the state of the one before, so moving a dump or
// adding one shifts every index below.
TEST(LaunchScenario, FreshStartShowsTheHudAndARoundPaysOnce) {
    const fs::path data = E2e::IsolatedDataHome() / "launch";
    fs::remove_all(data);
    fs::create_directories(data);
    json dumps;
    const auto run = E2e::RunScenario(data, R"({"steps":[
        {"wait":1}, {"dump":"started"},
        {"debugSet":{"CurrentLevel":3}}, {"debugSet":{"CurrentMoney":4567.8}}, {"dump":"debugged"},
        {"debug":"LaunchNextLevel"}, {"wait":2}, {"dump":"launched"},
        {"debug":"WinRound"}, {"wait":2}, {"dump":"won"},
        {"click":{"button":"continue"}}, {"wait":1}, {"dump":"continued"}]})",
                                      dumps);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    // The count is asserted before any indexing, because the references below would otherwise
    // point at entries that do not exist.
    ASSERT_EQ(dumps.size(), 5u);
    const json& started = dumps[0];
    EXPECT_TRUE(started["appInitialized"].get<bool>());
    EXPECT_EQ(started["window"], "UIWGameplay");
    EXPECT_EQ(started["hud"]["level"], "1");
    EXPECT_EQ(started["hud"]["money"], "200");
    EXPECT_EQ(started["hud"]["progress"], 0.0);

    const json& debugged = dumps[1];
    EXPECT_EQ(debugged["hud"]["level"], "3");
    // The HUD shortens thousands to two decimals: 4567.8 / 1000 = 4.5678, shown as 4.57k.
    EXPECT_EQ(debugged["hud"]["money"], "4.57k");
    // LaunchNextLevel moves on from the level set by debugSet, 3 to 4, without opening another
    // window.
    EXPECT_EQ(dumps[2]["level"], 4);
    EXPECT_EQ(dumps[2]["window"], "UIWGameplay");

    // Won at level 4: 50 + 10, paid once on continue, the level raised once.
    const json& won = dumps[3];
    EXPECT_EQ(won["window"], "UIWRoundEnd");
    // The level is raised at the win, while the money still stands at 4567.8 until the button is
    // tapped.
    EXPECT_EQ(won["level"], 5);
    EXPECT_DOUBLE_EQ(won["money"].get<double>(), 4567.8);
    const json& continued = dumps[4];
    // A single payment gives 4627.8; paying both at the win and at the tap would give 4687.8.
    EXPECT_DOUBLE_EQ(continued["money"].get<double>(), 4567.8 + 60.0);
    EXPECT_EQ(continued["window"], "UIWGameplay");
    EXPECT_EQ(continued["hud"]["level"], "5");
}

// The first dump has no wait before it, so it catches the game before start-up is done; the second
// comes half a second later and must find the flag set.
TEST(LaunchScenario, TheInitializedFlagComesWithinTheFirstSecond) {
    const fs::path data = E2e::IsolatedDataHome() / "launch-early";
    fs::remove_all(data);
    fs::create_directories(data);
    json dumps;
    const auto run = E2e::RunScenario(
        data, R"({"steps":[{"dump":"first"}, {"wait":0.5}, {"dump":"half"}]})", dumps);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_FALSE(dumps[0]["appInitialized"].get<bool>());
    EXPECT_TRUE(dumps[1]["appInitialized"].get<bool>());
}

// The won round's card offers only its continue button: the ad offer's part stays hidden.
TEST(LaunchScenario, TheWonRoundsCardTakesContinueAndRefusesTheAdOffersButtons) {
    // Exit is the exit code of the whole run: a tap on a button that the window does not show ends
    // it with 1 and names the button in the output.
    const struct {
        const char* Button;
        int Exit;
        const char* Message;
    } cases[] = {
        {"continue", 0, ""},
        {"noThanks", 1, "shows no button \"noThanks\""},
        {"getX3", 1, "shows no button \"getX3\""},
    };
    for (const auto& c : cases) {
        // Each button gets a folder of its own, such as card-getX3, so the level and money of one
        // case cannot reach the next.
        const fs::path data = E2e::IsolatedDataHome() / (std::string("card-") + c.Button);
        fs::remove_all(data);
        fs::create_directories(data);
        json dumps;
        const auto run = E2e::RunScenario(
            data,
            std::string(R"({"steps":[{"wait":1}, {"debug":"LaunchNextLevel"}, {"wait":2},
                {"debug":"WinRound"}, {"wait":2},
                {"click":{"button":")") +
                c.Button + R"("}}, {"wait":1}, {"dump":"after"}]})",
            dumps);
        EXPECT_EQ(run.ExitCode, c.Exit) << c.Button << "\n" << run.Output;
        EXPECT_NE(run.Output.find(c.Message), std::string::npos) << c.Button << "\n" << run.Output;
        // Only the accepted tap is followed by a dump worth reading; UIWGameplay there shows that
        // the card has closed.
        if (c.Exit == 0) {
            ASSERT_EQ(dumps.size(), 1u);
            EXPECT_EQ(dumps[0]["window"], "UIWGameplay");
        }
    }
}

// Covers a button that is not on screen, an unknown debug operation and an unknown debugSet key.
// The script file is written here and passed to RunVeltra directly, since these runs are expected
// to fail and no dump is read.
TEST(LaunchScenario, ScriptedButtonTapsNameWhatIsMissing) {
    const fs::path data = E2e::IsolatedDataHome() / "launch-bad";
    fs::remove_all(data);
    fs::create_directories(data);
    struct Case {
        const char* steps;
        const char* message;
    };
    const Case cases[] = {
        {R"([{"wait":1}, {"click":{"button":"nowhere"}}])", "shows no button \"nowhere\""},
        {R"([{"debug":"Fly"}])", "no debug operation \"Fly\""},
        {R"([{"debugSet":{"Speed":3}}])", "CurrentMoney or CurrentLevel"},
    };
    for (const Case& c : cases) {
        const fs::path script = data / "bad.json";
        // The stream is a temporary that closes at the end of this statement, so the whole script
        // is on disk before the run opens it. Opening it again truncates the previous case's text.
        std::ofstream(script) << R"({"steps":)" << c.steps << "}";
        const auto run =
            RunVeltra("--headless --data-dir '" + data.string() + "' --script '" + script.string() +
                      "' --dump '" + (data / "d.json").string() + "'");
        EXPECT_NE(run.ExitCode, 0) << c.steps;
        EXPECT_NE(run.Output.find(c.message), std::string::npos) << run.Output;
    }
}

TEST(LaunchScenario, LoadingScreenFirstThenTheHudOverTheMap) {
    const fs::path data = E2e::IsolatedDataHome() / "launch-shots";
    fs::remove_all(data);
    fs::create_directories(data);
    const fs::path loading = data / "loading.png";
    const fs::path hud = data / "hud.png";
    // Three frames are few enough to end while the loading screen is still up; the second run's
    // 150 frames reach the HUD.
    ASSERT_EQ(RunVeltra("--headless --frames 3 --data-dir '" + data.string() + "' --screenshot '" +
                        loading.string() + "'")
                  .ExitCode,
              0);
    ASSERT_EQ(RunVeltra("--headless --frames 150 --data-dir '" + data.string() +
                        "' --screenshot '" + hud.string() + "'")
                  .ExitCode,
              0);
    const auto first = Engine::Image::LoadPng(loading.string());
    const auto later = Engine::Image::LoadPng(hud.string());
    // Both pictures must have loaded before they are dereferenced below.
    ASSERT_TRUE(first && later);
    // The loading screen's blue covers the middle; later the map shows there and the HUD's dark
    // money panel sits in the top right corner.
    const Engine::Rgba8 middle = first->At(first->Width() / 2, first->Height() * 3 / 4);
    EXPECT_GT(middle.b, 150);
    EXPECT_LT(middle.r, 80);
    const Engine::Rgba8 panel = later->At(later->Width() - 60, 30);
    // The three channels together must stay under 270, an average of 90 each: (80, 90, 95) sums to
    // 265 and passes.
    EXPECT_LT(panel.r + panel.g + panel.b, 3 * 90);
    // The point is taken at the same fractions of width and height as middle, so a loading screen
    // that never went away would give the same colour and fail here.
    EXPECT_NE(later->At(later->Width() / 2, later->Height() * 3 / 4), middle);
}

}  // namespace
