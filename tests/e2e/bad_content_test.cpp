// Content files and scenarios with numbers no double holds or absurd nesting: the executable
// reports the file and goes on or stops cleanly, it never aborts or overflows its stack.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/run_veltra.h"

namespace {
using E2e::RunVeltra;
namespace fs = std::filesystem;

// Reads in binary so that bytes outside the replaced text go back unchanged. A file that cannot be
// opened gives an empty string, which ContentWith then reports as text not found.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A copy of the shipped content with `text` put in place of the first `from` in `file`.
fs::path ContentWith(const std::string& name, const std::string& file, const std::string& from,
                     const std::string& text) {
    const fs::path root = E2e::IsolatedDataHome() / name;
    // The folder has a fixed name, so a copy left by an earlier run must go first: fs::copy fails
    // on files that already exist. It also clears the save data that the tests keep in its data
    // subfolder.
    fs::remove_all(root);
    fs::copy(VELTRA_ASSETS_DIR, root, fs::copy_options::recursive);
    std::string content = ReadAll(root / file);
    const size_t at = content.find(from);
    // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns void.
    // When `from` is missing the file is written back unchanged, and the test has already been
    // marked as failed.
    EXPECT_NE(at, std::string::npos) << from << " not in " << file;
    if (at != std::string::npos) {
        content.replace(at, from.size(), text);
    }
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the executable opens it.
    std::ofstream(root / file, std::ios::binary | std::ios::trunc) << content;
    return root;
}

// Nested(3) gives "[[[]]]". The brackets balance, so the text is valid JSON and only its depth can
// be the reason to refuse it.
std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(BadContent, HugeNumbersAndDeepNestingInContentFilesAreReportedWithTheFile) {
    // 1e400 is well-formed JSON but lies beyond the largest double, about 1.8e308. In core-deep
    // the nesting sits in an extra member and StartMoney keeps its value, while in map-deep it
    // replaces the value itself.
    const struct {
        const char* Name;
        std::string File;
        std::string From;
        std::string Text;
        const char* Message;
    } cases[] = {
        {"core-huge", "configs/CoreConfig.json", "\"StartMoney\": 200", "\"StartMoney\": 1e400",
         "out of range"},
        {"core-deep", "configs/CoreConfig.json", "\"StartMoney\": 200",
         "\"Extra\": " + Nested(100000) + ", \"StartMoney\": 200", "nested deeper than"},
        {"map-huge", "maps/start_continent.json", "\"DefaultZoom\": 5.0", "\"DefaultZoom\": 1e400",
         "out of range"},
        {"map-deep", "maps/start_continent.json", "\"DefaultZoom\": 5.0",
         "\"DefaultZoom\": " + Nested(100000), "nested deeper than"},
    };
    for (const auto& c : cases) {
        const fs::path root = ContentWith(c.Name, c.File, c.From, c.Text);
        const auto run = RunVeltra("--headless --frames 3 --assets '" + root.string() +
                                   "' --data-dir '" + (root / "data").string() + "'");
        // Any exit code from 0 to 127 passes, since either going on or stopping with an error will
        // do here. By shell convention a process killed by a signal shows as 128 plus the signal
        // number, such as 134 for an abort or 139 for a segmentation fault.
        EXPECT_GE(run.ExitCode, 0) << c.Name;
        EXPECT_LT(run.ExitCode, 128) << c.Name << " crashed:\n" << run.Output;
        const std::string named = (root / c.File).string() + ": ";
        // The reason is searched for from the place where the file is named, so the same words
        // printed earlier do not count. The ASSERT below must come before substr(line), which
        // throws when the name was not found.
        const size_t line = run.Output.find(named);
        ASSERT_NE(line, std::string::npos) << c.Name << "\n" << run.Output.substr(0, 2000);
        EXPECT_NE(run.Output.find(c.Message, line), std::string::npos)
            << c.Name << "\n"
            << run.Output.substr(line, 400);
    }
}

// Every content error reaches the terminal with its file, member and reason, and the run stops
// at once: the services' configurations are no exception, nor is a missing file.
TEST(BadContent, EveryRefusedConfigurationIsNamedOnTheTerminalAndStopsTheRun) {
    // An empty From selects the branch that deletes File, and Text is then unused. The other cases
    // swap one member for a value outside its range, and most messages give the member's full path
    // with its array index.
    const struct {
        const char* Name;
        std::string File;
        std::string From;  // empty: the file is removed
        std::string Text;
        const char* Message;
    } cases[] = {
        {"sounds-volume", "configs/SoundsConfig.json", "\"Volume\": 1.0", "\"Volume\": 3",
         "member \"Sounds[0].Volume\": a volume from 0 to 1"},
        {"sounds-missing", "configs/SoundsConfig.json", "", "", "cannot be opened"},
        {"notifications-delay", "configs/NotificationsConfig.json", "\"DelayInMinutes\": 480",
         "\"DelayInMinutes\": -5",
         "member \"DefaultLaunchNotifications[0].DelayInMinutes\": a delay of 0 minutes"},
        {"notifications-channel", "configs/NotificationsConfig.json", "\"Channel\": 0",
         "\"Channel\": 7", "member \"DefaultLaunchNotifications[0].Channel\": a channel of"},
        {"notifications-missing", "configs/NotificationsConfig.json", "", "", "cannot be opened"},
        {"vibrations-missing", "configs/VibrationsConfig.json", "", "", "cannot be opened"},
        {"curves-missing", "configs/CurvesConfig.json", "", "", "cannot be opened"},
        {"schemes-missing", "configs/ColorSchemesConfig.json", "", "", "cannot be opened"},
        {"ui-missing", "ui/UIConfig.json", "", "", "cannot be opened"},
        {"core-exponent", "configs/CoreConfig.json", "\"CostExponent\": 2", "\"CostExponent\": 0",
         "member \"CostExponent\""},
    };
    for (const auto& c : cases) {
        fs::path root;
        if (c.From.empty()) {
            // ContentWith cannot serve here: searching for an empty string succeeds at position 0,
            // so it would rewrite the file and never remove it.
            root = E2e::IsolatedDataHome() / c.Name;
            fs::remove_all(root);
            fs::copy(VELTRA_ASSETS_DIR, root, fs::copy_options::recursive);
            fs::remove(root / c.File);
        } else {
            root = ContentWith(c.Name, c.File, c.From, c.Text);
        }
        // 600 frames are asked for, so the "Ran 3 frames" checked below shows that the run was cut
        // short by the error and did not just reach its end.
        const auto run = RunVeltra("--headless --frames 600 --assets '" + root.string() +
                                   "' --data-dir '" + (root / "data").string() + "'");
        EXPECT_EQ(run.ExitCode, 1) << c.Name << "\n" << run.Output.substr(0, 2000);
        EXPECT_NE(run.Output.find("Ran 3 frames"), std::string::npos) << c.Name << "\n"
                                                                      << run.Output.substr(0, 2000);
        const std::string named = "veltra: " + (root / c.File).string() + ": ";
        const size_t line = run.Output.find(named);
        // ADD_FAILURE with continue lets the remaining cases run, where an ASSERT would leave the
        // test at the first bad one. Skipping the rest of this case also keeps substr from being
        // called with npos, which throws.
        if (line == std::string::npos) {
            ADD_FAILURE() << c.Name << " names no file\n" << run.Output.substr(0, 2000);
            continue;
        }
        EXPECT_NE(run.Output.find(c.Message, line), std::string::npos)
            << c.Name << "\n"
            << run.Output.substr(line, 400);
    }
}

// The map is checked against the economy the run loads, not against a copy of its numbers.
TEST(BadContent, AMapTheLoadedStartMoneyCannotBuildOnIsRefused) {
    // Only the economy file is changed, yet the error is expected under the map's path, because it
    // is the map that no longer fits. The message must quote 10, the patched amount, and not the
    // shipped 200.
    const fs::path root = ContentWith("start-money", "configs/CoreConfig.json",
                                      "\"StartMoney\": 200", "\"StartMoney\": 10");
    const auto run = RunVeltra("--headless --frames 600 --assets '" + root.string() +
                               "' --data-dir '" + (root / "data").string() + "'");
    EXPECT_EQ(run.ExitCode, 1) << run.Output.substr(0, 2000);
    const std::string named = "veltra: " + (root / "maps/start_continent.json").string() + ": ";
    const size_t line = run.Output.find(named);
    ASSERT_NE(line, std::string::npos) << run.Output.substr(0, 2000);
    EXPECT_NE(run.Output.find("more than the start money 10", line), std::string::npos)
        << run.Output.substr(line, 400);
}

TEST(BadContent, ScenariosWithHugeNumbersDeepNestingOrWrongStepShapesAreRefused) {
    // In deep.json the steps are valid and the nesting sits in a separate "notes" member, so the
    // refusal can only come from the depth. The closing brace is added after it to complete the
    // object.
    const struct {
        const char* Name;
        std::string Text;
        const char* Message;
    } cases[] = {
        {"huge.json", R"({"steps":[{"wait":1e400}]})", "out of range"},
        {"deep.json", R"({"steps":[{"wait":1}],"notes":)" + Nested(100000) + "}",
         "nested deeper than"},
        {"shape.json", R"({"steps":[{"waitUntil":5}]})", "step 1: waitUntil takes an object"},
        {"drag.json", R"({"steps":[{"drag":[1,2]}]})", "step 1: drag takes an object"},
    };
    for (const auto& c : cases) {
        const fs::path file = E2e::IsolatedDataHome() / c.Name;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.Text;
        const auto run = RunVeltra("--headless --script '" + file.string() + "'");
        // A refused script ends with 2, while the refused content files in the tests above end
        // with 1.
        EXPECT_EQ(run.ExitCode, 2) << c.Name << "\n" << run.Output.substr(0, 2000);
        EXPECT_NE(run.Output.find(file.string() + ": "), std::string::npos) << c.Name;
        EXPECT_NE(run.Output.find(c.Message), std::string::npos) << c.Name << "\n"
                                                                 << run.Output.substr(0, 2000);
    }
}

}  // namespace
