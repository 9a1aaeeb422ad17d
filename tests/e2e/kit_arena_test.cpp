// The kit arena played end to end: a round lost standing still among chasing bots, bots that
// wander from point to point, coins that fly in and are picked once, the same seed giving the
// same dumps, and the way from the map into a round and back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/run_veltra.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

fs::path Fresh(const std::string& name) {
    const fs::path folder = E2e::IsolatedDataHome() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Plays `script` twice, each in a fresh data folder, with options `a` and `b`; each run must end
// well with one dump.
void PlayBoth(const std::string& script, const std::string& name, const std::string& a,
              const std::string& b, json& first, json& second) {
    const auto runA = E2e::RunScenario(Fresh(name + "-a"), script, first, a);
    const auto runB = E2e::RunScenario(Fresh(name + "-b"), script, second, b);
    ASSERT_EQ(runA.ExitCode, 0) << runA.Output;
    ASSERT_EQ(runB.ExitCode, 0) << runB.Output;
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
}

// The start window shows, play is tapped, and the round runs.
constexpr const char* kStart = R"({"wait":2.5},{"click":{"button":"play"}})";

// The saved progress record, read back through --print-store.
json SavedRecord(const fs::path& data) {
    const auto print = E2e::RunVeltra("--print-store --data-dir '" + data.string() + "'");
    EXPECT_EQ(print.ExitCode, 0) << print.Output;
    const json store = json::parse(print.Output, nullptr, false);
    if (!store.is_object() || !store.contains("RegionsData")) {
        return json();
    }
    return json::parse(store["RegionsData"]["value"].get<std::string>());
}

TEST(KitArena, HoldingTheStickTowardsTheFinishWinsAndTheLevelIsSavedOneHigher) {
    // Seeds whose bots once walled the player in on the way (chasing into it and standing there
    // as immovable bodies) or stood in its path.
    for (const int seed : {2, 4, 8, 10, 27}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const fs::path data = Fresh("arena-win-" + std::to_string(seed));
        json dumps;
        // The stick pushed up: the way the camera looks, towards the finish at the far end.
        const auto run = E2e::RunScenario(data,
                                          std::string(R"({"steps":[)") + kStart +
                                              R"(,{"wait":1.5},{"dump":"begun"},
               {"stick":{"from":[270,250],"to":[270,400],"seconds":15}},
               {"waitUntil":{"window":"UIWRoundEnd","timeout":30}},{"wait":3},{"dump":"won"}]})",
                                          dumps, "--scene KitArena --seed " + std::to_string(seed));
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        ASSERT_EQ(dumps.size(), 2u);
        const double startZ = dumps[0]["kit"]["player"]["position"][2];
        const json& won = dumps[1];
        EXPECT_GT(won["kit"]["player"]["position"][2].get<double>(), startZ + 25.0);
        EXPECT_EQ(won["window"], "UIWRoundEnd");
        EXPECT_EQ(won["kit"]["finishZone"]["entered"], true);
        EXPECT_GT(won["kit"]["player"]["health"].get<double>(), 0.0);
        EXPECT_EQ(won["kit"]["player"]["view"], "Dance");
        EXPECT_EQ(won["level"], dumps[0]["level"].get<int>() + 1);
        const json record = SavedRecord(data);
        ASSERT_TRUE(record.is_object());
        EXPECT_EQ(record["Level"]["value"], dumps[0]["level"].get<int>() + 1);
        EXPECT_EQ(record["CanUnlockRegionsCount"]["value"], 1);
    }
}

TEST(KitArena, StandingStillAmongChasingBotsTheHealthFallsAndTheRoundIsLost) {
    const fs::path data = Fresh("arena-lose");
    json dumps;
    const auto run = E2e::RunScenario(data,
                                      std::string(R"({"steps":[)") + kStart +
                                          R"(,{"dump":"begun"},{"wait":20},{"dump":"fighting"},
               {"waitUntil":{"window":"UIWRoundEnd","timeout":600}},{"dump":"end"}]})",
                                      dumps, "--scene KitArena --seed 3");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(dumps.size(), 3u);
    const json& begun = dumps[0]["kit"];
    EXPECT_EQ(begun["player"]["health"], 200.0);
    EXPECT_GT(begun["navMesh"]["polygons"].get<int>(), 0);
    EXPECT_EQ(begun["bots"].size(), 16u);
    EXPECT_LT(dumps[1]["kit"]["player"]["health"].get<double>(), 200.0);
    // The chasers fight from a few steps away instead of walking into the player.
    for (const json& bot : dumps[1]["kit"]["bots"]) {
        if (!bot["dead"].get<bool>()) {
            EXPECT_GT(bot["distanceToPlayerSqr"].get<double>(), 2.0 * 2.0) << bot.dump();
        }
    }
    const json& end = dumps[2];
    EXPECT_EQ(end["window"], "UIWRoundEnd");
    EXPECT_LE(end["kit"]["player"]["health"].get<double>(), 0.0);
    EXPECT_EQ(end["kit"]["player"]["view"], "Dead");
    EXPECT_EQ(end["kit"]["player"]["face"], "Dead");
    EXPECT_EQ(end["kit"]["player"]["ragdoll"], true);
    EXPECT_EQ(end["level"], dumps[0]["level"]);  // a lost round raises nothing
    EXPECT_EQ(end["money"], dumps[0]["money"]);
    EXPECT_EQ(SavedRecord(data)["Level"]["value"], dumps[0]["level"]);
    // The fallen bots lie dead with their dead faces, the coins they dropped picked once each.
    int dead = 0;
    for (const json& bot : end["kit"]["bots"]) {
        dead += bot["dead"].get<bool>() ? 1 : 0;
    }
    EXPECT_GT(dead, 0);
    for (const json& bot : end["kit"]["bots"]) {
        const json& ragdoll = bot["ragdoll"];
        EXPECT_EQ(ragdoll["active"], bot["dead"]) << bot.dump();
        EXPECT_EQ(ragdoll["bones"], 11) << bot.dump();
        if (bot["dead"].get<bool>()) {
            // Its bones lie on the floor (top at y = 0) near where it fell.
            const double y = ragdoll["pelvis"][1];
            EXPECT_GT(y, 0.0) << bot.dump();
            EXPECT_LT(y, 0.5) << bot.dump();
            const double dx = ragdoll["pelvis"][0].get<double>() - bot["position"][0].get<double>();
            const double dz = ragdoll["pelvis"][2].get<double>() - bot["position"][2].get<double>();
            EXPECT_LT(dx * dx + dz * dz, 3.0 * 3.0) << bot.dump();
        }
    }
    const json& coins = end["kit"]["pickUps"];
    EXPECT_EQ(coins.size(), static_cast<size_t>(dead) * 3u);
    for (const json& coin : coins) {
        EXPECT_EQ(coin["picked"], true) << coin.dump();
        // Picked at the player, who stood near the spawn point at (0, 0, -16).
        EXPECT_LT(std::abs(coin["position"][2].get<double>() + 17.0), 4.0) << coin.dump();
    }
}

TEST(KitArena, AWanderingBotArrivesAgainAndAgainAndTheSameSeedGivesTheSameDumps) {
    const std::string script =
        std::string(R"({"steps":[)") + kStart + R"(,{"wait":30},{"dump":"wandered"}]})";
    json first;
    json second;
    ASSERT_NO_FATAL_FAILURE(PlayBoth(script, "arena-seed", "--scene KitArena --seed 11",
                                     "--scene KitArena --seed 11", first, second));
    EXPECT_EQ(first.dump(), second.dump());
    int wanderers = 0;
    for (const json& bot : first[0]["kit"]["bots"]) {
        if (bot["behaviour"] == "RandomMovement" && bot["arrivals"].get<int>() >= 3) {
            ++wanderers;
        }
    }
    EXPECT_GT(wanderers, 0) << first[0]["kit"]["bots"].dump();
}

// Characters are drawn between physics steps; drawing every frame must leave what the game plays
// (and dumps) as it was.
TEST(KitArena, DrawingEveryFrameLeavesTheRoundAsItWas) {
    setenv("LP_NUM_THREADS", "2", 0);
    const std::string script =
        std::string(R"({"steps":[)") + kStart +
        R"(,{"wait":1.5},{"stick":{"from":[270,250],"to":[270,400],"seconds":4}},
                                   {"wait":1},{"dump":"ran"}]})";
    json undrawn;
    json drawn;
    ASSERT_NO_FATAL_FAILURE(PlayBoth(script, "arena-drawing", "--scene KitArena --seed 5",
                                     "--scene KitArena --seed 5 --draw", undrawn, drawn));
    ASSERT_EQ(drawn[0]["render3d"]["available"], true) << "the run drew its frames";
    EXPECT_GT(drawn[0]["render3d"]["drawCalls"].get<int>(), 0);
    // The player ran, drawn between its steps.
    EXPECT_GT(undrawn[0]["kit"]["player"]["position"][2].get<double>(), -16.0 + 5.0);
    undrawn[0].erase("render3d");
    drawn[0].erase("render3d");
    EXPECT_EQ(undrawn.dump(), drawn.dump());
}

TEST(KitArena, TheMapsRoundButtonLeadsIntoARoundAndItsEndBackToTheMap) {
    const fs::path data = Fresh("arena-flow");
    json dumps;
    // Level 1 shows no round button; level 2 does.
    const auto run = E2e::RunScenario(
        data,
        R"({"steps":[{"wait":2},{"dump":"map"},{"debugSet":{"CurrentLevel":2}},{"wait":0.5},
           {"click":{"button":"RoundButton"}},{"wait":3},{"dump":"arena"},
           {"click":{"button":"play"}},
           {"waitUntil":{"window":"UIWRoundEnd","timeout":600}},{"wait":3},{"dump":"end"},
           {"click":{"button":"restart"}},{"wait":3},{"dump":"back"}]})",
        dumps, "--seed 3");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(dumps.size(), 4u);
    EXPECT_EQ(dumps[0]["scene"], "MainScene");
    EXPECT_EQ(dumps[0]["kit"], nullptr);
    EXPECT_EQ(dumps[1]["scene"], "KitArena");
    EXPECT_EQ(dumps[1]["window"], "UIWMain");
    EXPECT_EQ(dumps[1]["level"], 2);
    EXPECT_EQ(dumps[2]["window"], "UIWRoundEnd");
    EXPECT_EQ(dumps[3]["scene"], "MainScene");
    EXPECT_EQ(dumps[3]["window"], "UIWGameplay");
    EXPECT_EQ(dumps[3]["level"], 2);
}

}  // namespace
