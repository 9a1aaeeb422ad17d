// A SQLite VFS for tests that wraps the default one and can fail reads, fill the disk, refuse
// writing, and lose power: at a cut point the device stops answering, and every write not yet
// synced is then undone, all of them or a random subset, as a power cut leaves a disk.
// Folder entries are modelled too: a file the VFS creates (or a main file that is still empty
// when it is opened) has a name that a power cut takes, file and all, until SyncFolder is called
// for its folder. SQLite's own folder sync is taken to have failed, as it may without a word.
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace TestSupport {

struct FaultPlan {
    // Reads of the database file numbered From .. From + Count - 1 (0-based, counted from
    // Reset) fail with an I/O error.
    int FailReadsFrom = -1;
    int FailReadsCount = 0;
    // Every write fails as on a full disk.
    bool DiskFull = false;
    // Files open read-only, as on a read-only mount or without write permission.
    bool ReadOnly = false;
    // The write, truncate or sync numbered CutAt (0-based) and everything after it fail:
    // the device is gone. -1: never.
    long CutAt = -1;
    // SyncFolder fails as with an I/O error.
    bool FailFolderSync = false;
};

class FaultVfs {
public:
    static constexpr const char* kName = "fault";

    // Registers the VFS (once); it never becomes the default.
    static void Install();
    // A clean plan, counters at zero, no writes remembered.
    static void Reset();
    static FaultPlan& Plan();
    // Writes, truncates and syncs so far.
    static long Operations();
    static bool WasCut();
    // For StoreOpenOptions::SyncFolder: makes the names in `folder` durable. Counts as an
    // operation for the cut.
    static std::string SyncFolder(const std::filesystem::path& folder);
    // Names a power cut would take now.
    static int UnsyncedNames();
    // Undoes the writes not yet synced when the power went: each is kept with probability
    // `keep` (0: all undone), and every file whose name is not yet durable is gone. Call with
    // every connection closed.
    static void LosePower(std::mt19937& rng, double keep);
};

}  // namespace TestSupport
