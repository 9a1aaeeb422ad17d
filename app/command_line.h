// The command line of veltra: a table of options, parsed into Options with clear errors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Veltra::App {

struct Options {
    bool Help = false;
    bool Headless = false;        // forced headless even with a display
    std::optional<int> Frames;    // headless: frames to run
    bool DrawEveryFrame = false;  // headless: draw frames nobody looks at (for profiling)
    std::optional<uint64_t> Seed;
    std::optional<int> TargetFps;
    std::string DataDir;
    int Width = 540;  // window size in points (headless: pixels)
    int Height = 960;
    std::string ScreenshotPath;  // PNG of the last frame (headless) or of frame --frames
    std::string FontPath;        // overrides the installed DejaVu Sans
    std::string SceneName = "MainScene";
    bool DevPanel = false;               // developer panel available on F1
    bool PrintStore = false;             // print the saved game and exit
    std::string AssetsDir;               // content folder; empty: the one the game was built with
    std::string ScriptPath;              // headless scenario to play
    std::string DumpPath;                // where the scenario's dumps go; empty: standard output
    std::optional<double> BalanceHours;  // play automatically for that much game time
    std::string BalancePolicy = "payback";  // or "cheapest"
    std::string BalanceOut;                 // folder of the balance run's table and charts
};

struct ParseResult {
    Options Parsed;
    std::string Error;  // empty on success
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();

}  // namespace Veltra::App
