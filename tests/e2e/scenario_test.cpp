// Scenarios through the real executable: bad files refused by step, dumps of the running game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/e2e/run_veltra.h"

namespace {
using E2e::RunVeltra;
namespace fs = std::filesystem;

// Feeds scenario files to the real executable and checks how it answers. Write puts a text into
// the isolated data home, replacing a file of the same name, and returns the path for the command
// line. Scripts with a wrong shape must end with status 2 and a message naming the fault, while a
// script that fails during play must end with status 1 and still leave the dumps taken so far.
fs::path Write(const char* name, const char* text) {
    const fs::path file = E2e::IsolatedDataHome() / name;
    std::ofstream(file) << text;
    return file;
}

TEST(Scenario, BadScenariosAreRefusedNamingTheStep) {
    const struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"[1]", "expected an object with an array \"steps\""},
        {R"({"steps":[{"wait":1},{"jump":2}]})", "step 2: unknown step \"jump\""},
        {R"({"steps":[{"wait":"long"}]})", "step 1: wait must be a number"},
        {R"({"steps":[{"click":{"city":3}}]})", "step 1: click needs \"building\" or \"unlock\""},
        {R"({"steps":[{"wait":1})", "malformed JSON"},
    };
    for (const auto& c : cases) {
        const fs::path file = Write("bad.json", c.Text);
        const auto run = RunVeltra("--headless --script '" + file.string() + "'");
        EXPECT_EQ(run.ExitCode, 2) << c.Text;
        EXPECT_NE(run.Output.find(c.Message), std::string::npos) << c.Text << "\n" << run.Output;
    }
}

TEST(Scenario, DumpsTheNewGameAndFailsOnAnUnknownBuilding) {
    // Removing the folder makes the run start a new game, which the money of 200 and level 1 below
    // rely on.
    const fs::path data = E2e::IsolatedDataHome() / "scenario-new";
    fs::remove_all(data);
    const fs::path dump = E2e::IsolatedDataHome() / "dump.json";
    const fs::path file =
        Write("dump.json.in",
              R"({"steps":[{"wait":0.5},{"dump":"start"},{"click":{"building":99999}}]})");
    const auto run = RunVeltra("--headless --script '" + file.string() + "' --dump '" +
                               dump.string() + "' --data-dir '" + data.string() + "'");
    // The step is well formed, so it is not refused beforehand; the missing building is found only
    // when step 3 is played.
    EXPECT_EQ(run.ExitCode, 1) << run.Output;
    EXPECT_NE(run.Output.find("step 3: no building 99999"), std::string::npos) << run.Output;
    std::ifstream in(dump);
    const auto dumps = nlohmann::json::parse(in);
    // The dump from step 2 is written although the run failed one step later.
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["label"], "start");
    EXPECT_EQ(dumps[0]["money"], 200.0);
    EXPECT_EQ(dumps[0]["level"], 1);
    EXPECT_EQ(dumps[0]["regions"]["1"], "Unlocked");
    // Half a second of waiting takes 30 frames at 60 a second, and 1 + 30 = 31.
    EXPECT_EQ(dumps[0]["frame"], 31);  // steps begin after the first frame
}

}  // namespace
