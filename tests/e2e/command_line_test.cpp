// The real veltra executable: help, bad options, a headless run.
#include <gtest/gtest.h>

#include "tests/e2e/run_veltra.h"

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <string>

namespace {

using E2e::RunResult;
using E2e::RunVeltra;

TEST(CommandLine, HelpListsEveryOption) {
    const RunResult r = RunVeltra("--help");
    EXPECT_EQ(r.ExitCode, 0);
    // The list is kept by hand, so a new option is covered only once its name is added here. Each
    // name is searched for as a substring, which leaves the help's wording and order free.
    for (const char* option : {"--help", "--headless", "--frames", "--seed", "--fps", "--data-dir",
                               "--size", "--screenshot", "--font", "--scene", "--dev-panel"}) {
        EXPECT_NE(r.Output.find(option), std::string::npos) << option;
    }
}

TEST(CommandLine, BadInputIsRefusedWithAClearMessage) {
    // The cases mix both spellings of a value, "--frames abc" and "--frames=0", so the two forms
    // must reach the same check.
    const struct {
        const char* Args;
        // A fragment found anywhere in the output: "bad value for --seed" passes whatever reason
        // follows it.
        const char* Message;
    } cases[] = {
        {"--bogus", "unknown option '--bogus'"},
        {"--frames", "option --frames needs a value N"},
        {"--frames abc", "bad value for --frames: expected a whole number"},
        {"--frames=0", "bad value for --frames: expected a whole number from 1"},
        {"--seed -3", "bad value for --seed"},
        {"--headless=yes", "option --headless takes no value"},
    };
    for (const auto& c : cases) {
        const RunResult r = RunVeltra(c.Args);
        // Refusal has its own exit code, 2, distinct from the 0 of help and of a finished run.
        EXPECT_EQ(r.ExitCode, 2) << c.Args;
        EXPECT_NE(r.Output.find(c.Message), std::string::npos) << c.Args << "\n" << r.Output;
    }
}

TEST(CommandLine, HeadlessRunsTheMainSceneForTheGivenFrames) {
    const RunResult r = RunVeltra("--headless --frames 30 --seed 7 --dev-panel");
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_NE(r.Output.find("running headless for 30 frames"), std::string::npos) << r.Output;
    // No --scene is passed, so this also pins MainScene as the default.
    EXPECT_NE(r.Output.find("Ran 30 frames; scene 'MainScene'."), std::string::npos) << r.Output;
    // Shutting down, nobody asks for a registry that has gone (the panel keeps the log on).
    EXPECT_EQ(r.Output.find("already destroyed"), std::string::npos) << r.Output;
}

}  // namespace
