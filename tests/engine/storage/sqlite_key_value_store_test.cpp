// The SQLite store's own behaviour: what survives a reopen, a crash and a damaged file.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/sqlite_key_value_store.h"
#include "tests/engine/storage/stored_entry_printer.h"
#include "tests/engine/storage/temp_folder.h"

namespace {
using namespace Engine;
using namespace std::string_literals;
namespace fs = std::filesystem;

// Exercises SqliteKeyValueStore on real files: what is on disk after a flush, a close or a crash,
// what a second connection sees, and what Open does with a file it cannot use. The first helpers
// read, write and alter a file without going through the store, and RunInDyingChild ends a process
// that still has changes pending. SqliteStoreTest supplies the log capture, the folder and the
// file path, and UnreadableFileTest reuses them. Destroying a store commits its pending changes,
// so a test that must lose them has to leak the store.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    // trunc matters when the new content is shorter than the old, whose tail would otherwise
    // remain.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on a file directly, as another program would.
void RunSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The message belongs to SQLite and is copied before it is freed. The connection is closed
    // before rc is checked, because a failing ASSERT returns from the function at once.
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    // directory_iterator gives no particular order; sorting makes the result the same on every
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

// Exit ends the child with _exit, which skips destructors and atexit handlers. Kill uses SIGKILL,
// which a process cannot catch, so nothing at all runs after it.
enum class Death { Exit, Kill };

// Runs `body` in a forked child that then ends without any clean-up, as a crash would: no
// destructor, no flush. The child opens its own store; nothing SQLite is shared across fork.
void RunInDyingChild(Death death, const std::function<void()>& body) {
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        body();
        if (death == Death::Kill) {
            raise(SIGKILL);
        }
        // Not exit() or return: the child is a copy of the test process, and would run its exit
        // handlers or carry on with the remaining tests.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A body that cannot do its work leaves early with a code of its own, such as 3 when the store
    // does not open or 4 when the flush fails. That is a normal exit with a non-zero status, so it
    // fails in both branches and the status is printed.
    if (death == Death::Kill) {
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    } else {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

class SqliteStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<SqliteKeyValueStore> OpenStore() {
        auto store = SqliteKeyValueStore::Open(file);
        // Records a failure but does not stop the test, so the caller may still receive null.
        EXPECT_NE(store, nullptr);
        return store;
    }

    LogCapture log;
    StorageTest::TempFolder folder;
    // Built from `folder`, so it has to be declared after it.
    fs::path file = folder / "settings.sqlite3";
};

TEST_F(SqliteStoreTest, FlushedChangesAreThereAfterReopen) {
    {
        auto store = OpenStore();
        store->SetInt("int", -5);
        store->SetFloat("float", 0.25f);
        store->SetString("string", "value\0with NUL"s);
        store->SetInt("deleted", 1);
        ASSERT_TRUE(store->Flush());
        // The second flush has to carry a deletion and a change of type, not just new rows: "int"
        // goes from -5 to a string.
        store->DeleteKey("deleted");
        store->SetString("int", "now a string");
        ASSERT_TRUE(store->Flush());
    }
    {
        auto store = OpenStore();
        EXPECT_EQ(store->Entries(), (std::vector<StoredEntry>{
                                        {"float", 0.25f},
                                        {"int", "now a string"s},
                                        {"string", "value\0with NUL"s},
                                    }));
        // Clearing has to reach the file as well; the next opening would otherwise bring the three
        // entries back.
        store->DeleteAll();
        ASSERT_TRUE(store->Flush());
    }
    EXPECT_TRUE(OpenStore()->Entries().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SqliteStoreTest, FlushWithNothingPendingSucceeds) {
    auto store = OpenStore();
    EXPECT_TRUE(store->Flush());
    store->SetInt("a", 1);
    EXPECT_TRUE(store->Flush());
    // The flush before left nothing pending, so this covers the empty case on a store that has
    // already written.
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(store->GetInt("a"), 1);
}

TEST_F(SqliteStoreTest, ClosingTheStoreCommitsUnflushedChanges) {
    {
        // No Flush here: the destructor at the end of this scope is what commits.
        auto store = OpenStore();
        store->SetInt("kept", 7);
        store->SetString("note", "no flush called");
    }
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("kept"), 7);
    EXPECT_EQ(store->GetString("note"), "no flush called");
}

TEST_F(SqliteStoreTest, ACrashLosesExactlyTheUnflushedChanges) {
    struct Case {
        const char* Name;
        Death HowItDies;
        std::function<void(KeyValueStore&)> Unflushed;
    };
    // Each case changes or removes at least one of the flushed a, b and c, so a leftover of the
    // unflushed batch shows in the final comparison.
    const Case cases[] = {
        {"overwrite, add and delete, then exit", Death::Exit,
         [](KeyValueStore& s) {
             s.SetInt("a", 2);
             s.SetString("added", "x");
             s.DeleteKey("b");
             s.SetInt("c", 3);
         }},
        {"delete all, then killed", Death::Kill, [](KeyValueStore& s) { s.DeleteAll(); }},
        // More than the page cache holds, so uncommitted pages reach the log on disk before
        // the crash; they must not be taken for committed ones.
        {"a batch larger than the cache, then killed", Death::Kill,
         [](KeyValueStore& s) {
             s.SetInt("a", 99);
             // About 4 MB of values in one uncommitted batch.
             for (int i = 0; i < 4000; ++i) {
                 s.SetString("bulk" + std::to_string(i), std::string(1024, 'z'));
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::error_code ec;
        // Removes what the previous case left, including the write-ahead log of a child that never
        // closed its store.
        for (const fs::path& f : FilesIn(folder.Path())) {
            fs::remove(f, ec);
        }
        RunInDyingChild(c.HowItDies, [&] {
            auto store = SqliteKeyValueStore::Open(file);
            // A failed GoogleTest assertion would be recorded only in the child's copy of the test
            // state, so problems are reported through the exit code.
            if (!store) {
                _exit(3);
            }
            store->SetInt("a", 1);
            store->SetString("b", "flushed");
            store->SetFloat("c", 1.5f);
            if (!store->Flush()) {
                _exit(4);
            }
            c.Unflushed(*store);
            // Leak the store: its destructor would commit.
            (void)store.release();
        });
        // The child has been waited for by now, so its file locks are gone, and this opening has
        // to recover from whatever it left on disk.
        auto store = OpenStore();
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->Entries(), (std::vector<StoredEntry>{
                                        {"a", int32_t{1}},
                                        {"b", "flushed"s},
                                        {"c", 1.5f},
                                    }));
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SqliteStoreTest, AnotherConnectionSeesOnlyFlushedState) {
    auto writer = OpenStore();
    writer->SetInt("x", 1);
    ASSERT_TRUE(writer->Flush());
    writer->SetInt("x", 2);
    writer->SetInt("y", 3);

    // Opened while the writer has x = 2 and y = 3 pending; it has to find the flushed x = 1 and no
    // y.
    auto reader = OpenStore();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetInt("x"), 1);
    EXPECT_FALSE(reader->HasKey("y"));

    ASSERT_TRUE(writer->Flush());
    // The reader was not reopened: its lookups pick up what another connection has committed
    // since.
    EXPECT_EQ(reader->GetInt("x"), 2);
    EXPECT_EQ(reader->GetInt("y"), 3);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// Two writers on one file (a second game instance): changes stay in each store until its
// flush, and each flush commits only its own changes, so neither loses the other's.
TEST_F(SqliteStoreTest, TwoWritersEachCommitTheirOwnChanges) {
    auto first = OpenStore();
    first->SetInt("x", 1);

    auto second = OpenStore();
    ASSERT_NE(second, nullptr);
    second->SetInt("y", 2);
    EXPECT_FALSE(second->HasKey("x"));
    ASSERT_TRUE(second->Flush());
    // `first` made its change before `second` committed, yet its flush must add x to the current
    // file and not put back a state without y.
    ASSERT_TRUE(first->Flush());
    EXPECT_EQ(first->GetInt("y"), 2);
    first.reset();
    second.reset();
    auto reopened = OpenStore();
    EXPECT_EQ(reopened->GetInt("x"), 1);
    EXPECT_EQ(reopened->GetInt("y"), 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SqliteStoreTest, AnEmptyFileBecomesAStoreWithoutComplaint) {
    // SQLite takes a file of zero bytes as an empty database, so this is not damage, unlike a file
    // cut short.
    WriteBytes(file, "");
    auto store = OpenStore();
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(FilesIn(folder.Path()).front(), file);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

// Without its folder the store plays in memory, creates nothing, and tries again at each flush.
TEST_F(SqliteStoreTest, InAMissingFolderTheStoreLivesInMemoryAndCreatesNothing) {
    const fs::path missing = folder / "no such folder" / "settings.sqlite3";
    auto store = SqliteKeyValueStore::Open(missing);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Access(), StoreAccess::InMemory);
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_NE(log.Messages(LogLevel::Error)[0].find(missing.string()), std::string::npos);
    store->SetInt("a", 1);
    EXPECT_EQ(store->GetInt("a"), 1);
    // False because nothing reached a disk, while the value stays readable in memory.
    EXPECT_FALSE(store->Flush());
    EXPECT_TRUE(FilesIn(folder.Path()).empty());

    fs::create_directory(folder / "no such folder");  // the folder comes back
    // This flush finds the folder, opens the file and writes the value kept in memory until now,
    // so a = 1 is not lost.
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(store->Access(), StoreAccess::Writable);
    store.reset();
    EXPECT_EQ(SqliteKeyValueStore::Open(missing)->GetInt("a"), 1);
}

// A valid store file holding a few keys, written and closed.
void MakeStore(const fs::path& file) {
    auto store = SqliteKeyValueStore::Open(file);
    ASSERT_NE(store, nullptr);
    // 300 values of 200 bytes make 60,000 bytes, several pages of 16,384, so cutting the file in
    // half or spoiling its second page hits stored data.
    for (int i = 0; i < 300; ++i) {
        store->SetString("key" + std::to_string(i),
                         std::string(200, static_cast<char>('a' + i % 26)));
    }
    ASSERT_TRUE(store->Flush());
}

std::string RandomBytes(size_t size, unsigned seed) {
    // The standard fixes the output of mt19937 for a given seed, so the same seed gives the same
    // bytes everywhere.
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes) {
        b = static_cast<char>(rng());
    }
    return bytes;
}

class UnreadableFileTest : public SqliteStoreTest {};

TEST_F(UnreadableFileTest, IsMovedAsideReportedOnceAndReplacedByAFreshStore) {
    struct Case {
        const char* Name;
        std::function<void(const fs::path&)> Make;
    };
    const Case cases[] = {
        {"random bytes", [](const fs::path& f) { WriteBytes(f, RandomBytes(8192, 1)); }},
        {"a text file", [](const fs::path& f) { WriteBytes(f, "SoundEnabled=1\n"); }},
        {"a header cut short",
         [](const fs::path& f) {
             MakeStore(f);
             // The header of an SQLite file takes 100 bytes, so this cut falls inside it.
             fs::resize_file(f, 60);
         }},
        {"a store cut in half",
         [](const fs::path& f) {
             MakeStore(f);
             fs::resize_file(f, fs::file_size(f) / 2);
         }},
        {"a store with a damaged page",
         [](const fs::path& f) {
             MakeStore(f);
             std::string bytes = ReadBytes(f);
             // Page size 16384: overwrite the header of the second page, a b-tree page.
             for (size_t i = 16384; i < 16384 + 64; ++i) {
                 bytes[i] = static_cast<char>(0xA5);
             }
             WriteBytes(f, bytes);
         }},
        {"another program's database",
         [](const fs::path& f) { RunSql(f, "CREATE TABLE scores (name TEXT, points INTEGER);"); }},
        {"our table in an older schema version",
         [](const fs::path& f) {
             MakeStore(f);
             // The rows stay intact and only the version number changes. 0 is also what SQLite
             // gives a new database, so the number alone does not tell this file from a fresh one.
             RunSql(f, "PRAGMA user_version = 0;");
         }},
        {"our table with a trigger added",
         [](const fs::path& f) {
             MakeStore(f);
             // A sound database with our table in it, but its trigger would empty the table after
             // each insert. An addition to the schema is therefore enough for the file to be
             // refused.
             RunSql(f,
                    "CREATE TRIGGER spy AFTER INSERT ON entries BEGIN "
                    "DELETE FROM entries; END;");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // One folder per case, so that the count of moved files below covers this case alone.
        StorageTest::TempFolder caseFolder;
        const fs::path store = caseFolder / "settings.sqlite3";
        c.Make(store);
        // Taken before Open, as the reference for the byte-for-byte comparison.
        const std::string original = ReadBytes(store);

        // Starts after Make, so messages from preparing the file are not counted.
        LogCapture capture;
        auto opened = SqliteKeyValueStore::Open(store);
        ASSERT_NE(opened, nullptr);

        // Moved, byte for byte, beside the old name.
        std::vector<fs::path> moved;
        for (const fs::path& f : FilesIn(caseFolder.Path())) {
            if (f.filename().string().starts_with("settings.sqlite3.corrupt-") &&
                !f.filename().string().ends_with("-wal") &&
                !f.filename().string().ends_with("-shm")) {
                moved.push_back(f);
            }
        }
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(ReadBytes(moved[0]), original);

        // One error line naming both files.
        ASSERT_EQ(capture.Count(LogLevel::Error), 1u);
        // Counts entries of all levels: the error is the only thing logged.
        EXPECT_EQ(capture.Entries().size(), 1u);
        const std::string message = capture.Messages(LogLevel::Error)[0];
        EXPECT_NE(message.find("\"" + store.string() + "\""), std::string::npos) << message;
        EXPECT_NE(message.find("\"" + moved[0].string() + "\""), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos);

        // A fresh, working store in its place.
        EXPECT_TRUE(opened->Entries().empty());
        opened->SetInt("after", 1);
        ASSERT_TRUE(opened->Flush());
        opened.reset();
        // Drops the expected error, so the last check sees only what the second opening logs.
        capture.Clear();
        auto reopened = SqliteKeyValueStore::Open(store);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->GetInt("after"), 1);
        EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
    }
}

TEST_F(UnreadableFileTest, SecondDamageTheSameSecondGetsItsOwnName) {
    for (int round = 0; round < 2; ++round) {
        // Seeds 10 and 11 give different bytes. The store opened in the first round closes at
        // once, and its fresh file is then overwritten with the second damage.
        WriteBytes(file, RandomBytes(4096, 10 + round));
        ASSERT_NE(SqliteKeyValueStore::Open(file), nullptr);
    }
    int moved = 0;
    for (const fs::path& f : FilesIn(folder.Path())) {
        moved += f.filename().string().starts_with("settings.sqlite3.corrupt-") ? 1 : 0;
    }
    // One moved file would mean that the second had taken the name of the first and replaced it.
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

// The write-ahead log of a crashed store beside a file that is now damaged holds the latest
// flushes: it must be kept with the file it belongs to, not discarded as stale by the fresh store.
TEST_F(UnreadableFileTest, ItsWriteAheadLogMovesWithIt) {
    MakeStore(file);
    RunInDyingChild(Death::Kill, [&] {
        auto store = SqliteKeyValueStore::Open(file);
        if (!store) {
            _exit(3);
        }
        store->SetString("old", "from before the damage");
        if (!store->Flush()) {
            _exit(4);
        }
        // Leak the store: closing it would checkpoint the log and remove it.
        (void)store.release();
    });
    // SQLite names the write-ahead log after the database, with "-wal" added.
    const fs::path wal = file.string() + "-wal";
    ASSERT_TRUE(fs::exists(wal));
    ASSERT_GT(fs::file_size(wal), 0u);
    const std::string walBytes = ReadBytes(wal);
    // Pages the log does not hold are gone.
    fs::resize_file(file, fs::file_size(file) / 2);
    const std::string damaged = ReadBytes(file);

    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    // The key was flushed into the log only, so finding it here would mean that the old log had
    // been applied to the fresh store.
    EXPECT_FALSE(store->HasKey("old"));
    EXPECT_TRUE(store->Entries().empty());
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);

    // Both kept as they were found.
    int kept = 0;
    for (const fs::path& f : FilesIn(folder.Path())) {
        const std::string name = f.filename().string();
        // Passes over the files of the fresh store, which carry the plain name.
        if (!name.starts_with("settings.sqlite3.corrupt-")) {
            continue;
        }
        if (name.ends_with("-wal")) {
            EXPECT_EQ(ReadBytes(f), walBytes);
            ++kept;
        } else if (!name.ends_with("-shm")) {
            EXPECT_EQ(ReadBytes(f), damaged);
            ++kept;
        }
    }
    // The database and its log. A "-shm" file is not counted: it is only an index of the log,
    // which SQLite can rebuild.
    EXPECT_EQ(kept, 2);
}

}  // namespace
