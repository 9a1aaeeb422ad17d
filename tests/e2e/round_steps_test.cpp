// The stick and window-wait steps: malformed ones are refused before the game starts, naming
// the file and the step; a wait for a window that never comes fails the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/run_veltra.h"

namespace {
using E2e::RunVeltra;
namespace fs = std::filesystem;

// Writes small scenario files, runs the real executable on them headless, and checks the exit
// status and the text it prints. Two kinds of failure are kept apart: a script that is malformed
// ends with status 2 before any frame, while a well-formed script whose wait runs out ends with
// status 1 after play has begun. Both messages start with the path of the script and the number of
// the step, counted from one. Both tests work in folders of their own under the isolated data
// home.
TEST(RoundSteps, MalformedStickAndWindowStepsAreRefusedNamingFileAndStep) {
    const fs::path folder = E2e::IsolatedDataHome() / "round-steps";
    fs::create_directories(folder);
    const struct {
        const char* Text;
        // Text expected straight after the path and a colon. In the first case the stick is the
        // second entry of the array, so the message says step 2, and x = 600 lies outside a width
        // of 540.
        const char* Message;
    } cases[] = {
        {R"({"steps":[{"wait":1},{"stick":{"from":[100,100],"to":[600,100],"seconds":1}}]})",
         "step 2: stick: to [600.000000, 100.000000] is off the 540 x 960 screen"},
        {R"({"steps":[{"stick":{"from":[-1,100],"to":[100,100],"seconds":1}}]})",
         "step 1: stick: from [-1.000000, 100.000000] is off the 540 x 960 screen"},
        {R"({"steps":[{"stick":{"from":[100,100],"to":[100,200],"seconds":-2}}]})",
         "step 1: stick: seconds must be a number of seconds from 0 to 10000000"},
        {R"({"steps":[{"stick":{"from":[100,100],"to":[100,200],"secs":2}}]})",
         "step 1: stick: unknown member \"secs\" (expected from, to, seconds)"},
        {R"({"steps":[{"stick":{"from":[100],"to":[100,200],"seconds":2}}]})",
         "step 1: stick: from must be a screen point [x, y]"},
        {R"({"steps":[{"waitUntil":{"window":"UIWRoundEnd","timeout":-1}}]})",
         "step 1: timeout must be a number of seconds from 0 to 10000000"},
        {R"({"steps":[{"waitUntil":{"window":"UIWVictory"}}]})",
         "step 1: waitUntil: unknown window \"UIWVictory\""},
        {R"({"steps":[{"waitUntil":{"window":"UIWRoundEnd","until":3}}]})",
         "step 1: waitUntil: unknown member \"until\""},
        {R"({"steps":[{"waitUntil":{"window":"UIWRoundEnd","level":3}}]})",
         "step 1: waitUntil takes a level or a window, not both"},
    };
    for (const auto& c : cases) {
        const fs::path file = folder / "bad.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the executable opens it. Each case overwrites the same file.
        std::ofstream(file, std::ios::trunc) << c.Text;
        const auto run = RunVeltra("--headless --script '" + file.string() + "'");
        EXPECT_EQ(run.ExitCode, 2) << c.Text << "\n" << run.Output;
        EXPECT_NE(run.Output.find(file.string() + ": " + c.Message), std::string::npos)
            << c.Text << "\n"
            << run.Output;
        // Refused before the game starts: no frame ran.
        EXPECT_EQ(run.Output.find("Ran "), std::string::npos) << c.Text;
    }
    // A larger screen takes the same point.
    const fs::path file = folder / "wide.json";
    // The point (600, 100) was refused above at the default width of 540; at 720 it fits, which
    // shows that the limit follows the --size option.
    std::ofstream(file, std::ios::trunc)
        << R"({"steps":[{"stick":{"from":[100,100],"to":[600,100],"seconds":0.1}}]})";
    const auto wide = RunVeltra("--headless --size 720x1280 --data-dir '" +
                                (folder / "data").string() + "' --script '" + file.string() + "'");
    EXPECT_EQ(wide.ExitCode, 0) << wide.Output;
}

TEST(RoundSteps, AWindowThatNeverShowsFailsTheRunAfterItsTimeout) {
    const fs::path folder = E2e::IsolatedDataHome() / "round-steps-timeout";
    fs::create_directories(folder);
    const fs::path file = folder / "wait.json";
    // The window name is a known one and 2 is within the permitted range, so the script is
    // accepted and the failure can only come from playing it.
    std::ofstream(file, std::ios::trunc)
        << R"({"steps":[{"waitUntil":{"window":"UIWRoundEnd","timeout":2}}]})";
    const auto run = RunVeltra("--headless --data-dir '" + (folder / "data").string() +
                               "' --script '" + file.string() + "'");
    // Status 1, not the 2 of a refused script: the step was valid but its condition was not met.
    EXPECT_EQ(run.ExitCode, 1) << run.Output;
    EXPECT_NE(run.Output.find(file.string() + ": step 1: the window UIWRoundEnd was not shown in "
                                              "time"),
              std::string::npos)
        << run.Output;
}

}  // namespace
