// The saved game through the real executable: written by a run, printed, a damaged one kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e/run_veltra.h"

namespace {
using E2e::RunVeltra;
namespace fs = std::filesystem;

// Tests in one process share the isolated home, so each needs its own folder name; clearing first
// makes the run start without a store.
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
    const auto print = RunVeltra("--print-store --data-dir '" + folder.string() + "'");
    ASSERT_EQ(print.ExitCode, 0) << print.Output;
    EXPECT_NE(print.Output.find("\"RegionsData\""), std::string::npos) << print.Output;
    // The record is stored as JSON text inside a JSON string, so its inner quotes are printed with
    // backslashes, which the search text has to contain as well.
    EXPECT_NE(print.Output.find("\\\"Money\\\":{\\\"value\\\":200.0}"), std::string::npos)
        << print.Output;
    // This match includes the line break and the indent, so a change to the print layout fails it
    // even when the data is right.
    EXPECT_NE(print.Output.find("\"SoundEnabled\": {\n    \"type\": \"int\""), std::string::npos)
        << print.Output;
}

TEST(SavedGame, ADamagedStoreIsMovedAsideAndTheGameGoesOn) {
    const fs::path folder = FreshFolder("damaged");
    std::ofstream(folder / "settings.sqlite3") << "not a database at all";
    const auto run = RunVeltra("--headless --frames 5 --data-dir '" + folder.string() + "'");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Only the middle of the new name is matched, since the rest of it is not fixed by this
        // test.
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
            std::ifstream in(entry.path());
            std::string text((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(text, "not a database at all");
            ++kept;
        }
    }
    // Zero would mean the damaged file was lost or overwritten, two that it was set aside more
    // than once.
    EXPECT_EQ(kept, 1);
    EXPECT_NE(run.Output.find("corrupt"), std::string::npos) << run.Output;
}

}  // namespace
