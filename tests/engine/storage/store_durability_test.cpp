// Crash safety of the SQLite store: a writer killed at random moments, again and again, always
// leaves exactly the state of one completed flush, never older than the last one it reported.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/sqlite_key_value_store.h"
#include "tests/engine/storage/stored_entry_printer.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/tools/store_writer_pattern.h"

extern char** environ;

namespace {
using namespace Engine;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The writer program, its stdout a pipe to us.
class WriterProcess {
public:
    explicit WriterProcess(const fs::path& store) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        _reports = fds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        const std::string program = VELTRA_STORE_WRITER;
        const std::string storeArg = store.string();
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(storeArg.c_str()),
                        nullptr};
        if (posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv, environ) != 0) {
            _pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
    }
    ~WriterProcess() {
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        if (_reports >= 0) {
            close(_reports);
        }
    }
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;

    bool Started() const { return _pid > 0 && _reports >= 0; }

    // Waits for the first report (the writer has opened the store); false after `timeout`.
    bool WaitForFirstReport(std::chrono::milliseconds timeout) {
        pollfd p{_reports, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(timeout.count())) != 1) {
            return false;
        }
        return ReadOne();
    }

    // SIGKILL, then every report it managed to send. The wait status is returned.
    int KillAndCollect() {
        kill(_pid, SIGKILL);
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
        while (ReadOne()) {
        }
        return status;
    }

    const std::vector<int64_t>& Reports() const { return _received; }

private:
    bool ReadOne() {
        int64_t n = 0;
        ssize_t got = 0;
        while (got < static_cast<ssize_t>(sizeof n)) {
            const ssize_t r = read(_reports, reinterpret_cast<char*>(&n) + got, sizeof n - got);
            if (r <= 0) {
                return false;
            }
            got += r;
        }
        _received.push_back(n);
        return true;
    }

    pid_t _pid = -1;
    int _reports = -1;
    std::vector<int64_t> _received;
};

std::vector<StoredEntry> ExpectedAfter(int32_t n) {
    MemoryKeyValueStore expected;
    StoreWriterPattern::WriteStateAfter(expected, n);
    return expected.Entries();
}

TEST(StoreDurabilityTest, AKilledWriterAlwaysLeavesOneWholeFlushNoOlderThanReported) {
    constexpr int kTrials = 300;
    StorageTest::TempFolder folder;
    const fs::path file = folder / "settings.sqlite3";

    const unsigned seed = std::random_device{}();
    std::printf("[          ] seed %u\n", seed);
    std::mt19937 rng(seed);

    int32_t found = 0;  // the flush the store held after the previous trial
    double startupSeconds = 0.005;
    int killedAtStart = 0;
    int killedAfterFlushing = 0;
    int64_t flushesSeen = 0;
    const Clock::time_point begin = Clock::now();

    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial) + ", seed " + std::to_string(seed));
        WriterProcess writer(file);
        ASSERT_TRUE(writer.Started());
        const Clock::time_point spawned = Clock::now();

        // One trial in four kills the writer while it starts (opening, recovering, creating
        // the file); the others once it runs, somewhere among its flushes.
        if (trial % 4 == 0) {
            std::uniform_real_distribution<double> delay(0.0, startupSeconds * 1.5);
            std::this_thread::sleep_for(std::chrono::duration<double>(delay(rng)));
        } else {
            ASSERT_TRUE(writer.WaitForFirstReport(std::chrono::seconds(20)));
            startupSeconds = std::chrono::duration<double>(Clock::now() - spawned).count();
            std::uniform_real_distribution<double> delay(0.0, 0.010);
            std::this_thread::sleep_for(std::chrono::duration<double>(delay(rng)));
        }
        const int status = writer.KillAndCollect();
        // Killed by us, not ended on its own (it ends only when opening or flushing fails).
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        const std::vector<int64_t>& reports = writer.Reports();
        if (!reports.empty()) {
            // It started from what we found last time.
            ASSERT_EQ(reports.front(), found);
        }
        const int64_t lastReported = reports.empty() ? found : reports.back();
        killedAtStart += reports.empty() ? 1 : 0;
        killedAfterFlushing += reports.size() > 1 ? 1 : 0;

        LogCapture log;
        auto store = SqliteKeyValueStore::Open(file);
        ASSERT_NE(store, nullptr);
        ASSERT_EQ(log.Entries().size(), 0u) << log.Entries()[0].Message;
        const int32_t n = store->GetInt("flushed", 0);
        // The flush it reported, or the next one if it was killed between commit and report.
        ASSERT_GE(n, lastReported);
        ASSERT_LE(n, lastReported + 1);
        ASSERT_EQ(store->Entries(), ExpectedAfter(n)) << "flush " << n;
        flushesSeen += n - found;
        found = n;
    }

    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    std::printf(
        "[          ] %d trials in %.1f s: %d killed before opening the store, %d after one or "
        "more flushes of their own, %lld flushes in all\n",
        kTrials, seconds, killedAtStart, killedAfterFlushing, static_cast<long long>(flushesSeen));
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
            << entry.path();
    }
}

}  // namespace
