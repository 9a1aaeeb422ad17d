// The local analytics file: one ordered JSON line per event, rotation at the size limit, and
// nothing written while switched off.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/services/analytics.h"

namespace {
using namespace Engine;
namespace fs = std::filesystem;

// Checks LocalAnalyticsReporter mostly through the files it leaves on disk: a test reports events,
// then reads back the current file and its rotated copy. The fixture gives the tests that write a
// folder of their own, and Lines cuts a file into strings so that each line can be parsed as JSON
// by itself. Small caps given to the reporter's constructor bring on rotation after a few events.
// Lines gives an empty vector for a file it cannot open, so a missing file looks like an empty
// one.
std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class LocalAnalyticsTest : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's folder. Ids are
    // reused, so a folder left by a process that died before its destructor ran is removed first.
    LocalAnalyticsTest()
        : folder(fs::temp_directory_path() / ("veltra-analytics-" + std::to_string(getpid()))) {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~LocalAnalyticsTest() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST(AnalyticsLine, KeepsParameterOrderAndTypes) {
    // The keys are not in alphabetical order: a_last would come first if the writer sorted them,
    // and the exact comparison below would fail.
    const std::string line = LocalAnalyticsReporter::FormatLine("level_start",
                                                                {{"level_number", int64_t{3}},
                                                                 {"level_name", std::string("b")},
                                                                 {"level_random", false},
                                                                 {"a_last", int64_t{-1}}},
                                                                "2026-01-02T03:04:05Z");
    EXPECT_EQ(line, R"({"name":"level_start","parameters":{"level_number":3,"level_name":"b",)"
                    R"("level_random":false,"a_last":-1},"time":"2026-01-02T03:04:05Z"})");
    // A name that is not UTF-8 still gives one valid line.
    const std::string odd = LocalAnalyticsReporter::FormatLine(
        "level_result", {{std::string("bad\xff"), std::string("win")}}, "t");
    // The byte 0xff never occurs in UTF-8 and accept refuses text that holds it, so the raw byte
    // must not reach the line. What takes its place is left open here.
    EXPECT_TRUE(nlohmann::json::accept(odd));
}

TEST_F(LocalAnalyticsTest, AppendsLinesAndRotatesAtTheLimit) {
    const fs::path file = folder / LocalAnalyticsReporter::kFileName;
    // With a timestamp shaped like the one above, a level_completed line is 81 characters plus a
    // newline. Four take 328 bytes and a fifth would make 410, so the seven events need one
    // rotation.
    LocalAnalyticsReporter reporter(file, 400);
    for (int i = 0; i < 6; ++i) {
        reporter.ReportEvent("level_completed", {{"level", int64_t{i}}});
    }
    reporter.ProgressionEvent(ProgressionStatus::Complete, "level_6");
    ASSERT_TRUE(fs::exists(reporter.RotatedFile()));
    EXPECT_EQ(reporter.RotatedFile().filename(), "analytics.1.jsonl");
    EXPECT_LE(fs::file_size(file), 400u);
    EXPECT_LE(fs::file_size(reporter.RotatedFile()), 400u);
    // Every event is in one of the two files, in order, none cut.
    std::vector<std::string> all = Lines(reporter.RotatedFile());
    // These go after the rotated file's lines because rotation moves the older events out; the
    // checks by index below rely on that order.
    for (const std::string& l : Lines(file)) {
        all.push_back(l);
    }
    ASSERT_EQ(all.size(), 7u);
    for (int i = 0; i < 6; ++i) {
        const auto j = nlohmann::json::parse(all[static_cast<size_t>(i)]);
        EXPECT_EQ(j["name"], "level_completed");
        EXPECT_EQ(j["parameters"]["level"], i);
    }
    // A plain nlohmann::json sorts its keys, so dump would put label before status whatever the
    // file held. ordered_json keeps the order of the file.
    const auto last = nlohmann::ordered_json::parse(all.back());
    EXPECT_EQ(last["name"], "progression");
    EXPECT_EQ(last["parameters"].dump(), R"({"status":"complete","label":"level_6"})");
}

TEST_F(LocalAnalyticsTest, SwitchedOffWritesNothingAndNoLineNamesThePlayer) {
    const fs::path file = folder / LocalAnalyticsReporter::kFileName;
    LocalAnalyticsReporter reporter(file);
    reporter.SetEnabled(false);
    reporter.ReportEvent("level_start", {{"level_number", int64_t{1}}});
    reporter.ProgressionEvent(ProgressionStatus::Start, "level_1");
    // Checked before switching on again, since the next event creates the file.
    EXPECT_FALSE(fs::exists(file));
    reporter.SetEnabled(true);
    reporter.ReportEvent("level_start", {{"level_number", int64_t{1}}});
    const auto lines = Lines(file);
    // One line, not three: events reported while switched off are dropped, not held back and
    // written later.
    ASSERT_EQ(lines.size(), 1u);
    const auto j = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(j.size(), 3u);  // name, parameters, time: no user or device member
    EXPECT_TRUE(j.contains("name") && j.contains("parameters") && j.contains("time"));
}

// The file and its rotated copy are private to the player whatever the umask.
TEST_F(LocalAnalyticsTest, FilesArePrivateWhateverTheUmask) {
    // A umask of 0 takes no bits away from the mode a file is created with, so the owner-only
    // result has to come from the reporter. The umask belongs to the whole process, so it is put
    // back before the assertions, which can leave the test early.
    const mode_t previous = ::umask(0);
    const fs::path file = folder / LocalAnalyticsReporter::kFileName;
    LocalAnalyticsReporter reporter(file, 200);
    for (int i = 0; i < 4; ++i) {
        reporter.ReportEvent("level_completed", {{"level", int64_t{i}}});
    }
    ::umask(previous);
    for (const fs::path& written : {file, reporter.RotatedFile()}) {
        ASSERT_TRUE(fs::exists(written)) << written;
        EXPECT_EQ(fs::status(written).permissions(), fs::perms::owner_read | fs::perms::owner_write)
            << written;
    }
}

// A file that cannot be rotated, or a line longer than the whole cap, never takes the file past
// its cap; the trouble is told once, not at every event.
TEST_F(LocalAnalyticsTest, TheCapHoldsAndTroubleIsToldOnceWhenTheFileCannotRotate) {
    const struct {
        const char* Name;
        uintmax_t Cap;
        bool BlockRotation;
        int ParameterLength;
        const char* Warning;
    } cases[] = {
        {"rotation blocked", 400, true, 1, "Analytics: cannot rotate "},
        {"line over the cap", 60, false, 100, "Analytics: an event longer than the file's cap "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without this the non-empty folder made for the first row would still block rotation in
        // the second.
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path file = folder / LocalAnalyticsReporter::kFileName;
        LocalAnalyticsReporter reporter(file, c.Cap);
        if (c.BlockRotation) {
            // A folder with something in it where the old file would go: rename must fail.
            fs::create_directories(reporter.RotatedFile() / "kept");
        }
        LogCapture log;
        for (int i = 0; i < 20; ++i) {
            reporter.ReportEvent(
                "level_completed",
                {{"level", std::string(static_cast<size_t>(c.ParameterLength), 'x')}});
            // file_size throws for a missing file, and a line over the cap may mean that none is
            // ever created.
            if (fs::exists(file)) {
                ASSERT_LE(fs::file_size(file), c.Cap) << "after event " << i;
            }
        }
        const auto warnings = log.Messages(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        // rfind with position 0 tries only the start of the message, so it returns 0 exactly when
        // the message begins with the expected text.
        EXPECT_EQ(warnings[0].rfind(c.Warning, 0), 0u) << warnings[0];
        for (const std::string& l : Lines(file)) {
            EXPECT_TRUE(nlohmann::json::accept(l)) << l;
        }
    }
}

}  // namespace
