// What the executable does when the store or the content cannot be used: it refuses or exits
// non-zero with a clear message, and changes no saved game; bad scenario values are refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/e2e/run_veltra.h"

namespace {
using E2e::RunVeltra;
namespace fs = std::filesystem;

// Returns an existing, empty folder, so whatever a test later finds in it came from that test.
fs::path FreshFolder(const std::string& name) {
    const fs::path folder = E2e::IsolatedDataHome() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Binary mode keeps each byte as stored, which the before and after comparison relies on. A file
// that cannot be opened yields an empty string rather than an error.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// RunVeltra passes its arguments through a shell, so the quotes keep a path with spaces in one
// piece. The path itself must not contain a single quote.
std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

TEST(SavesExit, ANewerVersionsStoreIsRefusedAndLeftAsItIs) {
    const fs::path folder = FreshFolder("newer");
    // A normal run makes a valid store first, so the changed version byte is the sole reason for
    // the refusal that follows.
    ASSERT_EQ(RunVeltra("--headless --frames 5 --data-dir " + Quoted(folder)).ExitCode, 0);
    const fs::path file = folder / "settings.sqlite3";
    std::string bytes = ReadBytes(file);
    // Guards the write to index 63 below, and also stops the test when the store could not be
    // read.
    ASSERT_GT(bytes.size(), 100u);
    bytes[63] = 9;  // the header's user version, as a later build would stamp it
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    const auto run = RunVeltra("--headless --frames 5 --data-dir " + Quoted(folder));
    EXPECT_NE(run.ExitCode, 0) << run.Output;
    EXPECT_NE(run.Output.find("newer version of the game"), std::string::npos) << run.Output;
    const auto print = RunVeltra("--print-store --data-dir " + Quoted(folder));
    EXPECT_EQ(print.ExitCode, 1) << print.Output;
    // Compared after both the game run and the print run, so neither may write to the refused
    // store.
    EXPECT_EQ(ReadBytes(file), bytes);
    // The store must be the folder's only entry: unlike a damaged store, a newer one is not moved
    // aside, and no side file may stay behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(SavesExit, PrintStoreCreatesNoFolderAndNoFile) {
    // FreshFolder would create the folder, and this test needs it to be absent, so it is only
    // removed here.
    const fs::path folder = E2e::IsolatedDataHome() / "never-made";
    fs::remove_all(folder);
    const auto print = RunVeltra("--print-store --data-dir " + Quoted(folder));
    EXPECT_EQ(print.ExitCode, 1);
    EXPECT_NE(print.Output.find("no saved game"), std::string::npos) << print.Output;
    EXPECT_FALSE(fs::exists(folder));
}

// A broken map on a first start: errors, a non-zero exit, and no record stored.
TEST(SavesExit, ContentThatFailsToLoadStoresNothingAndExitsNonZero) {
    // The map is broken in a copy, because the other tests read the real assets folder.
    const fs::path assets = FreshFolder("broken-assets");
    fs::copy(VELTRA_ASSETS_DIR, assets, fs::copy_options::recursive);
    // The text stops right after the key's colon, so the file exists and opens but cannot be
    // parsed.
    std::ofstream(assets / "maps" / "start_continent.json", std::ios::trunc) << "{\"Regions\":";
    const fs::path data = FreshFolder("broken-content-data");
    const auto run = RunVeltra("--headless --frames 30 --assets " + Quoted(assets) +
                               " --data-dir " + Quoted(data));
    EXPECT_EQ(run.ExitCode, 1) << run.Output;
    EXPECT_NE(run.Output.find("start_continent.json"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("content failed to load"), std::string::npos) << run.Output;
    const auto print = RunVeltra("--print-store --data-dir " + Quoted(data));
    // The exit code of this print is left unchecked on purpose of the condition: it holds whether
    // no store was made or one exists without the record.
    EXPECT_EQ(print.Output.find("RegionsData"), std::string::npos) << print.Output;
}

// A folder where no file can be made even by root: the game plays in memory, says so once, and
// exits non-zero because its last save failed. No terminal line carries markup.
TEST(SavesExit, AGameWhoseSavesFailExitsNonZeroWithPlainMessages) {
    // On Linux /proc/self leads each process to its own entry, so the folder exists for the run
    // and nothing has to be cleaned up.
    const auto run = RunVeltra("--headless --frames 30 --data-dir /proc/self");
    EXPECT_EQ(run.ExitCode, 1) << run.Output;
    EXPECT_NE(run.Output.find("progress lives in memory"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("the last save failed"), std::string::npos) << run.Output;
    EXPECT_EQ(run.Output.find("<b>"), std::string::npos) << run.Output;
    // The failure is to be reported through the two messages above, without this further one about
    // lost changes.
    EXPECT_EQ(run.Output.find("changes since the last flush are lost"), std::string::npos);
}

TEST(SavesExit, ScenarioValuesOutOfRangeAndUnreadableScriptsAreRefused) {
    const fs::path folder = FreshFolder("bad-scenarios");
    const struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {R"({"steps":[{"waitUntil":{"level":2,"timeout":-1}}]})",
         "step 1: timeout must be a number of seconds from 0 to 10000000"},
        {R"({"steps":[{"wait":-0.5}]})", "step 1: wait must be a number of seconds"},
        {R"({"steps":[{"click":{"building":1e20}}]})", "step 1: building must be a whole number"},
        {R"({"steps":[{"waitUntil":{"level":2.5}}]})", "step 1: level must be a whole number"},
        {R"({"steps":[{"drag":{"from":1,"to":-1e12}}]})", "step 1: to must be a whole number"},
        {R"({"steps":[{"wait":1},{"debugSet":{"CurrentLevel":2147483648}}]})",
         "step 2: CurrentLevel must be a whole number from -2147483648 to 2147483647"},
        {R"({"steps":[{"debugSet":{"CurrentLevel":-2147483649}}]})",
         "step 1: CurrentLevel must be a whole number"},
        {R"({"steps":[{"debugSet":{"CurrentLevel":2.5}}]})",
         "step 1: CurrentLevel must be a whole number"},
    };
    for (const auto& c : cases) {
        const fs::path file = folder / "bad.json";
        std::ofstream(file, std::ios::trunc) << c.Text;
        const auto run = RunVeltra("--headless --script " + Quoted(file));
        EXPECT_EQ(run.ExitCode, 2) << c.Text;
        EXPECT_NE(run.Output.find(c.Message), std::string::npos) << c.Text << "\n" << run.Output;
    }
    const auto onFolder = RunVeltra("--headless --script " + Quoted(folder));
    EXPECT_EQ(onFolder.ExitCode, 2) << onFolder.Output;
    EXPECT_NE(onFolder.Output.find("is a folder, not a scenario file"), std::string::npos)
        << onFolder.Output;
    // Nothing but a regular file of at most 16 MiB is read: not a device without end, not a
    // pipe nobody writes to, not a file too long.
    const fs::path fifo = folder / "pipe";
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path huge = folder / "huge.json";
    {
        std::ofstream out(huge, std::ios::trunc);
        out << R"({"steps":[{"wait":1}]})" << std::string(16 * 1024 * 1024, ' ');
    }
    const struct {
        fs::path Script;
        const char* Message;
    } unreadable[] = {
        {"/dev/zero", "/dev/zero: is not a regular file"},
        {fifo, "pipe: is not a regular file"},
        {huge, "huge.json: is longer than the 16 MiB a scenario may be"},
    };
    for (const auto& c : unreadable) {
        const auto run = RunVeltra("--headless --script " + Quoted(c.Script));
        EXPECT_EQ(run.ExitCode, 2) << c.Script;
        EXPECT_NE(run.Output.find(c.Message), std::string::npos) << run.Output;
    }
    const auto dumpAlone = RunVeltra("--headless --frames 1 --dump " + Quoted(folder / "d.json"));
    EXPECT_EQ(dumpAlone.ExitCode, 2) << dumpAlone.Output;
    EXPECT_NE(dumpAlone.Output.find("--dump needs --script"), std::string::npos)
        << dumpAlone.Output;
}

// Dumps and screenshots that cannot be written end the run with exit status 1, naming the path
// and the reason.
TEST(SavesExit, DumpsAndScreenshotsThatCannotBeWrittenFailTheRun) {
    const fs::path folder = FreshFolder("unwritable-output");
    const fs::path script = folder / "play.json";
    std::ofstream(script) << R"({"steps":[{"wait":0.1},{"dump":"a"}]})";
    const struct {
        std::string Args;
        const char* Message;
    } cases[] = {
        {"--script " + Quoted(script) + " --dump /dev/full",
         "cannot write the dumps to '/dev/full': cannot be written: No space left on device"},
        {"--frames 2 --screenshot /dev/full",
         "cannot write the screenshot '/dev/full': '/dev/full': cannot be written"},
        {"--frames 2 --screenshot " + Quoted(folder / "no-such-folder" / "s.png"),
         "no-such-folder/s.png': cannot be opened for writing: No such file or directory"},
    };
    for (const auto& c : cases) {
        const auto run =
            RunVeltra("--headless --data-dir " + Quoted(folder / "data") + " " + c.Args);
        EXPECT_EQ(run.ExitCode, 1) << c.Args << "\n" << run.Output;
        EXPECT_NE(run.Output.find(c.Message), std::string::npos) << run.Output;
    }
}

// The lowest level an int holds: the credits that follow the level's change saturate, and the
// developer page's previous level gives 0 instead of wrapping round to the highest.
TEST(SavesExit, TheLowestLevelStaysInRange) {
    const fs::path folder = FreshFolder("extreme-levels");
    nlohmann::json dumps;
    const auto run = E2e::RunScenario(folder, R"({"steps":[{"wait":1},
        {"debugSet":{"CurrentLevel":-2147483648}},{"wait":0.2},{"dump":"lowest"},
        {"debug":"LaunchPreviousLevel"},{"wait":1},{"dump":"one down"}]})",
                                      dumps);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(dumps.size(), 2u) << run.Output;
    const struct {
        long long Level;
        long long Credits;
    } expected[] = {{-2147483648LL, -2147483648LL}, {0, 0}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(dumps[i]["level"], expected[i].Level) << dumps[i]["label"];
        EXPECT_EQ(dumps[i]["canUnlockRegionsCount"], expected[i].Credits) << dumps[i]["label"];
    }
}

}  // namespace
