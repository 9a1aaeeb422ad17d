// The saved game through the real executable: written by a run, printed, a damaged one kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/e2e/run_veltra.h"
#include "tests/support/small_disk.h"

namespace {
using E2e::RunVeltra;
namespace fs = std::filesystem;

// Runs the executable on data folders in different states and checks what is stored, what is
// printed and what the HUD reports. Each test starts from a folder that is emptied and made anew,
// so nothing from an earlier test can pass for a result. The first two tests look at the store
// itself, through --print-store or by listing the folder. The last two play a short scenario and
// compare three signs of a failed save that must agree: exit status 1, a message in the output and
// the notSaving flag in the dump. Both also include a case that can save, to show that the signs
// go away.
fs::path FreshFolder(const char* name) {
    const fs::path folder = E2e::IsolatedDataHome() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

TEST(SavedGame, AHeadlessRunStoresANewGameThatPrintStoreShows) {
    const fs::path folder = FreshFolder("new-game");
    const auto run = RunVeltra("--headless --frames 10 --data-dir '" + folder.string() + "'");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    // A second process prints the store, so the values it shows must have reached the disk during
    // the first run.
    const auto print = RunVeltra("--print-store --data-dir '" + folder.string() + "'");
    ASSERT_EQ(print.ExitCode, 0) << print.Output;
    EXPECT_NE(print.Output.find("\"RegionsData\""), std::string::npos) << print.Output;
    // The region record is a JSON text held as a string inside the printed JSON, so its quotes
    // appear with backslashes in the output. A new game holds 200.
    EXPECT_NE(print.Output.find("\\\"Money\\\":{\\\"value\\\":200.0}"), std::string::npos)
        << print.Output;
    // This match depends on the layout of the printout as well: a line break and four spaces
    // before the type.
    EXPECT_NE(print.Output.find("\"SoundEnabled\": {\n    \"type\": \"int\""), std::string::npos)
        << print.Output;
}

TEST(SavedGame, ADamagedStoreIsMovedAsideAndTheGameGoesOn) {
    const fs::path folder = FreshFolder("damaged");
    // Plain text under the store's file name, so that opening it as a database fails.
    std::ofstream(folder / "settings.sqlite3") << "not a database at all";
    const auto run = RunVeltra("--headless --frames 5 --data-dir '" + folder.string() + "'");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
            std::ifstream in(entry.path());
            // The old bytes must survive unchanged under the new name; moving the file aside must
            // not rewrite it.
            std::string text((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(text, "not a database at all");
            ++kept;
        }
    }
    // Exactly one copy: zero would mean the damaged file was lost, more would mean it was set
    // aside repeatedly.
    EXPECT_EQ(kept, 1);
    EXPECT_NE(run.Output.find("corrupt"), std::string::npos) << run.Output;
}

TEST(SavedGame, WithNoFolderToSaveInThePlayGoesOnAndTheHudSaysProgressIsNotSaved) {
    const fs::path folder = FreshFolder("no-folder");
    // A file where the data folder's parent should be: no folder can be made there.
    std::ofstream(folder / "file") << "not a folder";
    const struct {
        fs::path Data;
        bool Saved;
    } cases[] = {{folder / "file" / "veltra", false}, {folder / "data", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Data.string());
        // The script and the dumps sit beside the data folder, not in it, because in the first
        // case that folder cannot exist.
        const fs::path script = folder / "play.json";
        const fs::path dumps = folder / "dumps.json";
        std::ofstream(script) << R"({"steps":[{"wait":2}, {"dump":"playing"}]})";
        // Without this the second case could read the dumps left by the first.
        fs::remove(dumps);
        const auto run = RunVeltra("--headless --data-dir '" + c.Data.string() + "' --script '" +
                                   script.string() + "' --dump '" + dumps.string() + "'");
        // A run that could not save ends with status 1, as every such run does.
        ASSERT_EQ(run.ExitCode, c.Saved ? 0 : 1) << run.Output;
        // Compares two truth values: the message must be absent when the game is saved and present
        // when it is not.
        EXPECT_EQ(run.Output.find("No saved game can be kept") == std::string::npos, c.Saved)
            << run.Output;
        std::ifstream in(dumps);
        const nlohmann::json played = nlohmann::json::parse(in);
        ASSERT_EQ(played.size(), 1u);
        EXPECT_TRUE(played[0]["appInitialized"].get<bool>());
        EXPECT_EQ(played[0]["hud"]["notSaving"].get<bool>(), !c.Saved);
    }
}

// A data folder on a nearly full disk: the saved game is shown and played with the notice that
// progress is not saved, and the run ends with status 1; with room, the same game saves again.
TEST(SavedGame, OnANearlyFullDiskTheSavedGameIsPlayedWithTheNotSavingNotice) {
    TestSupport::SmallDisk disk(2 * 1024 * 1024);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no small file system: " << disk.WhyNot();
    }
    const fs::path data = disk.Root() / "veltra";
    fs::create_directories(data);
    nlohmann::json dumps;
    // Stores level 3 while there is still room. A new game starts at level 1, so finding 3 in the
    // later runs proves that the saved game was read and not replaced.
    auto run = E2e::RunScenario(
        data, R"({"steps":[{"wait":1},{"debugSet":{"CurrentLevel":3}},{"wait":1}]})", dumps);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    // The order matters, since all three cases use the same store: the last one shows that the two
    // failed runs left the saved game usable.
    const struct {
        const char* Name;
        size_t Room;
        int Exit;
        bool NotSaving;
    } cases[] = {{"16 KB free", 16 * 1024, 1, true},
                 {"nothing free", 0, 1, true},
                 {"room again", 0, 0, false}};
    // The scenario and its dumps live off the small disk.
    const fs::path files = FreshFolder("full-disk-files");
    const fs::path script = files / "play.json";
    const fs::path dumpFile = files / "dumps.json";
    std::ofstream(script) << R"({"steps":[{"wait":2},{"dump":"playing"}]})";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Space taken up for the previous case is given back first, so each case sets its own
        // amount. The last case stops here, and its Room value is not used.
        disk.FreeAll();
        if (c.NotSaving) {
            ASSERT_TRUE(disk.LeaveFree(c.Room));
        }
        fs::remove(dumpFile);
        run = RunVeltra("--headless --data-dir '" + data.string() + "' --script '" +
                        script.string() + "' --dump '" + dumpFile.string() + "'");
        EXPECT_EQ(run.ExitCode, c.Exit) << run.Output;
        std::ifstream in(dumpFile);
        const nlohmann::json played = nlohmann::json::parse(in);
        ASSERT_EQ(played.size(), 1u);
        // The level is checked twice, as a number in the game's state and as the text shown in the
        // HUD.
        EXPECT_EQ(played[0]["level"], 3);
        EXPECT_EQ(played[0]["hud"]["level"], "3");
        EXPECT_EQ(played[0]["hud"]["notSaving"].get<bool>(), c.NotSaving);
        if (c.NotSaving) {
            EXPECT_NE(run.Output.find("the last save failed"), std::string::npos) << run.Output;
        }
    }
}

}  // namespace
