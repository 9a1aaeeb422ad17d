// The store under faults: read errors at open, a file that cannot be written, a full disk, a
// newer version's file, read-only opening, and the modes of the files it creates.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/sqlite_key_value_store.h"
#include "tests/engine/storage/stored_entry_printer.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/fault_vfs.h"
#include "tests/support/power_loss.h"

namespace {
using namespace Engine;
using namespace std::string_literals;
using TestSupport::FaultVfs;
namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file in the folder with a hash of its bytes; `skip` names one to leave out.
std::vector<std::pair<std::string, size_t>> FolderState(const fs::path& folder,
                                                        std::string_view skip = {}) {
    std::vector<std::pair<std::string, size_t>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != skip) {
            files.emplace_back(name, std::hash<std::string>()(ReadBytes(entry.path())));
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

int Mode(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

bool Mentions(const LogCapture& log, LogLevel level, std::string_view part) {
    for (const std::string& m : log.Messages(level)) {
        if (m.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

class StoreFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        FaultVfs::Install();
        FaultVfs::Reset();
    }
    void TearDown() override { FaultVfs::Reset(); }

    StoreOpenOptions Faulty() const { return TestSupport::ThroughFaultVfs(); }
    // A saved game: a few settings and a record, flushed and closed.
    void MakeSavedGame() {
        auto store = SqliteKeyValueStore::Open(file);
        ASSERT_NE(store, nullptr);
        store->SetInt("SoundEnabled", 0);
        store->SetString("RegionsData", "{\"Money\":{\"value\":5000.0}}");
        ASSERT_TRUE(store->Flush());
    }
    const std::vector<StoredEntry> saved = {{"RegionsData", "{\"Money\":{\"value\":5000.0}}"s},
                                            {"SoundEnabled", int32_t{0}}};

    LogCapture log;
    StorageTest::TempFolder folder;
    fs::path file = folder / "settings.sqlite3";
};

// One failed read anywhere in the checks at open: the store is never moved aside and the saved
// game is played, whichever read it was.
TEST_F(StoreFaultTest, OneFailedReadAtOpenNeverMovesTheStoreAside) {
    MakeSavedGame();
    for (int failing = 0; failing < 12; ++failing) {
        SCOPED_TRACE("read " + std::to_string(failing));
        FaultVfs::Reset();
        FaultVfs::Plan().FailReadsFrom = failing;
        FaultVfs::Plan().FailReadsCount = 1;
        LogCapture capture;
        auto store = SqliteKeyValueStore::Open(file, Faulty());
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->Entries(), saved);
        for (const auto& [name, bytes] : FolderState(folder.Path())) {
            EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
        }
        store->SetInt("round", failing);
        EXPECT_TRUE(store->Flush());
        EXPECT_EQ(store->Access(), StoreAccess::Writable);
        store->DeleteKey("round");
        EXPECT_TRUE(store->Flush());
    }
}

// A file that can never be read: play goes on in memory, and the file, which still holds a
// game this run never saw, is not written even once it can be read again.
TEST_F(StoreFaultTest, AStoreThatCannotBeReadIsLeftUntouched) {
    MakeSavedGame();
    const auto before = FolderState(folder.Path());
    FaultVfs::Plan().FailReadsFrom = 0;
    FaultVfs::Plan().FailReadsCount = 1'000'000;
    auto store = SqliteKeyValueStore::Open(file, Faulty());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Access(), StoreAccess::InMemory);
    EXPECT_FALSE(store->Saving());
    EXPECT_TRUE(Mentions(log, LogLevel::Error, "it is left untouched"));
    store->SetString("RegionsData", "a new game");
    EXPECT_FALSE(store->Flush());
    FaultVfs::Reset();  // readable again
    EXPECT_FALSE(store->Flush());
    EXPECT_TRUE(Mentions(log, LogLevel::Error, "restart the game"));
    store.reset();
    EXPECT_EQ(FolderState(folder.Path()), before);
}

// A file that cannot be written: the saved game is played, saving fails with a message and
// keeps its changes, and once the file can be written they all reach it.
TEST_F(StoreFaultTest, AReadOnlyStoreIsPlayedAndWrittenOnceItCanBe) {
    MakeSavedGame();
    FaultVfs::Plan().ReadOnly = true;
    auto store = SqliteKeyValueStore::Open(file, Faulty());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Access(), StoreAccess::ReadOnly);
    EXPECT_FALSE(store->Saving());
    EXPECT_EQ(store->Entries(), saved);
    EXPECT_TRUE(Mentions(log, LogLevel::Error, "progress is not saved until it can be"));
    store->SetString("RegionsData", "played on");
    store->DeleteKey("SoundEnabled");
    EXPECT_FALSE(store->Flush());
    EXPECT_FALSE(store->LastFlushSucceeded());
    EXPECT_EQ(SqliteKeyValueStore::Open(file)->Entries(), saved);

    FaultVfs::Plan().ReadOnly = false;
    EXPECT_TRUE(store->Flush());
    EXPECT_TRUE(store->LastFlushSucceeded());
    EXPECT_EQ(store->Access(), StoreAccess::Writable);
    EXPECT_TRUE(store->Saving());
    store.reset();
    EXPECT_EQ(SqliteKeyValueStore::Open(file)->Entries(),
              (std::vector<StoredEntry>{{"RegionsData", "played on"s}}));
}

// Another writer changed the file while it could not be written here: it is not overwritten.
TEST_F(StoreFaultTest, AReadOnlyStoreDoesNotOverwriteAFileChangedMeanwhile) {
    MakeSavedGame();
    FaultVfs::Plan().ReadOnly = true;
    auto store = SqliteKeyValueStore::Open(file, Faulty());
    ASSERT_EQ(store->Access(), StoreAccess::ReadOnly);
    {
        auto other = SqliteKeyValueStore::Open(file);
        other->SetString("RegionsData", "from elsewhere");
    }
    FaultVfs::Plan().ReadOnly = false;
    store->SetString("RegionsData", "played on");
    EXPECT_FALSE(store->Flush());
    store.reset();
    EXPECT_EQ(SqliteKeyValueStore::Open(file)->GetString("RegionsData"), "from elsewhere");
}

// A full disk: one line for the first failure, then a count at intervals, "disk full" said,
// nothing of the changes lost, and a line when saving works again.
TEST_F(StoreFaultTest, AFullDiskIsReportedOnceThenCountedAndNothingIsLost) {
    MakeSavedGame();
    StoreOpenOptions options = Faulty();
    options.FailureReportInterval = std::chrono::hours(1);
    auto store = SqliteKeyValueStore::Open(file, options);
    ASSERT_EQ(store->Access(), StoreAccess::Writable);
    log.Clear();
    FaultVfs::Plan().DiskFull = true;
    for (int i = 0; i < 500; ++i) {
        store->SetInt("counter", i);
        EXPECT_FALSE(store->Flush());
    }
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    const std::string first = log.Messages(LogLevel::Error)[0];
    EXPECT_NE(first.find("disk full"), std::string::npos) << first;
    EXPECT_EQ(first.find("lost"), std::string::npos) << first;
    EXPECT_EQ(store->GetInt("counter"), 499);

    FaultVfs::Plan().DiskFull = false;
    EXPECT_TRUE(store->Flush());
    EXPECT_TRUE(Mentions(log, LogLevel::Warning, "works again after 500 failed saves"));
    store.reset();
    auto reopened = SqliteKeyValueStore::Open(file);
    EXPECT_EQ(reopened->GetInt("counter"), 499);
    EXPECT_EQ(reopened->GetString("RegionsData"), "{\"Money\":{\"value\":5000.0}}");
}

TEST_F(StoreFaultTest, FailedSavesAreSummedUpOncePerInterval) {
    StoreOpenOptions options = Faulty();
    options.FailureReportInterval = std::chrono::milliseconds(0);
    auto store = SqliteKeyValueStore::Open(file, options);
    FaultVfs::Plan().DiskFull = true;
    for (int i = 0; i < 3; ++i) {
        store->SetInt("counter", i);
        store->Flush();
    }
    const auto errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_TRUE(errors[1].starts_with("Saving still fails (disk full): 1 more failed saves, 2 in"))
        << errors[1];
    FaultVfs::Plan().DiskFull = false;
}

// A folder that cannot be synced: the save is not reported done (its files' names could still
// go with a power cut), the next save syncs again, and whatever was committed meanwhile stays.
TEST_F(StoreFaultTest, AFailedFolderSyncFailsTheSaveUntilASyncWorks) {
    MakeSavedGame();
    auto store = SqliteKeyValueStore::Open(file, Faulty());
    ASSERT_EQ(store->Access(), StoreAccess::Writable);
    log.Clear();
    FaultVfs::Plan().FailFolderSync = true;
    store->SetInt("counter", 1);
    EXPECT_FALSE(store->Flush());
    EXPECT_FALSE(store->Saving());
    EXPECT_TRUE(Mentions(log, LogLevel::Error, "could not sync the folder"));
    // Nothing left to commit, but the sync is still owed.
    EXPECT_FALSE(store->Flush());

    FaultVfs::Plan().FailFolderSync = false;
    EXPECT_TRUE(store->Flush());
    EXPECT_TRUE(store->Saving());
    EXPECT_EQ(FaultVfs::UnsyncedNames(), 0);
    store.reset();
    EXPECT_EQ(SqliteKeyValueStore::Open(file)->GetInt("counter"), 1);
}

// A store opened while the folder cannot be synced is played from what it holds and written
// once a sync works: no commit goes into a log whose name is not durable.
TEST_F(StoreFaultTest, AStoreOpenedWhileTheFolderCannotBeSyncedWaitsToWrite) {
    MakeSavedGame();
    FaultVfs::Plan().FailFolderSync = true;
    auto store = SqliteKeyValueStore::Open(file, Faulty());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Access(), StoreAccess::ReadOnly);
    EXPECT_EQ(store->Entries(), saved);
    store->SetInt("counter", 2);
    EXPECT_FALSE(store->Flush());
    FaultVfs::Plan().FailFolderSync = false;
    EXPECT_TRUE(store->Flush());
    EXPECT_TRUE(store->Saving());
}

// A newer version's store is refused and left exactly as it was.
TEST_F(StoreFaultTest, ANewerVersionsStoreIsRefusedAndLeftUntouched) {
    MakeSavedGame();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 7;", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const auto before = FolderState(folder.Path());
    for (bool readOnly : {false, true}) {
        StoreOpenOptions options;
        options.ReadOnly = readOnly;
        StoreRefusal refusal = StoreRefusal::None;
        LogCapture capture;
        EXPECT_EQ(SqliteKeyValueStore::Open(file, options, &refusal), nullptr);
        EXPECT_EQ(refusal, StoreRefusal::Newer);
        EXPECT_TRUE(
            Mentions(capture, LogLevel::Error, "newer version of the game (store version 7"));
        EXPECT_EQ(FolderState(folder.Path()), before);
    }
}

// Opening read-only (a dump) creates, changes and moves nothing: not on a missing store, not on
// a damaged one, not on a crashed game's store with its log.
TEST_F(StoreFaultTest, ReadOnlyOpeningChangesNoFile) {
    StoreOpenOptions readOnly;
    readOnly.ReadOnly = true;
    StoreRefusal refusal = StoreRefusal::None;
    EXPECT_EQ(SqliteKeyValueStore::Open(file, readOnly, &refusal), nullptr);
    EXPECT_EQ(refusal, StoreRefusal::Missing);
    EXPECT_TRUE(fs::is_empty(folder.Path()));

    { std::ofstream(file) << "not a store"; }
    EXPECT_EQ(SqliteKeyValueStore::Open(file, readOnly, &refusal), nullptr);
    EXPECT_EQ(refusal, StoreRefusal::Failed);
    EXPECT_EQ(FolderState(folder.Path()).size(), 1u);
    fs::remove(file);

    MakeSavedGame();
    auto running = SqliteKeyValueStore::Open(file);
    running->SetInt("latest", 3);
    ASSERT_TRUE(running->Flush());  // in the log, not yet in the file
    // A reader of a live log takes a read mark in the shared-memory index: that file is the
    // writer's and readers' common memory, not stored data.
    const auto before = FolderState(folder.Path(), "settings.sqlite3-shm");
    auto dump = SqliteKeyValueStore::Open(file, readOnly);
    ASSERT_NE(dump, nullptr);
    EXPECT_EQ(dump->GetInt("latest"), 3);
    dump->SetInt("latest", 4);
    EXPECT_FALSE(dump->Flush());
    dump.reset();
    EXPECT_EQ(FolderState(folder.Path(), "settings.sqlite3-shm"), before);
}

// The folder is made 0700 and the store's files 0600, whatever the umask.
TEST_F(StoreFaultTest, FoldersAndFilesArePrivateWhateverTheUmask) {
    const mode_t previous = ::umask(0);
    DataFolderSources sources;
    sources.ExplicitFolder = folder / "a" / "veltra";
    const auto made = ResolveDataFolder(sources);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(Mode(folder / "a"), 0700);
    EXPECT_EQ(Mode(*made), 0700);
    auto store = SqliteKeyValueStore::Open(*made / "settings.sqlite3");
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Flush());
    for (const char* name : {"settings.sqlite3", "settings.sqlite3-wal", "settings.sqlite3-shm"}) {
        EXPECT_EQ(Mode(*made / name), 0600) << name;
    }
    ::umask(previous);
}

}  // namespace
