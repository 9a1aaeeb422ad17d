// The fault-injecting VFS: a shim over the default VFS's files with an undo log of unsynced
// writes per file.
#include "tests/support/fault_vfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace TestSupport {
namespace {

// Passes SQLite's file calls on to the default VFS while recording enough to take the unsynced
// ones back. A write or shrinking truncate is first counted against the planned cut, then its old
// contents are logged, and only then does the real file change; a sync drops that file's log. The
// log, the counters, the plan and the set of names not yet durable sit in one World, shared by
// every open file and by the static FaultVfs calls. Install has to run before a database is opened
// by this VFS's name, and LosePower replays what is left of the log once the connections are
// closed.
struct Undo {
    sqlite3_int64 Offset;
    std::string OldBytes;     // what the range held before, as far as the file reached
    sqlite3_int64 OldSize;    // the file's size before
    sqlite3_int64 NewLength;  // bytes the write covered (0 for a truncate)
};

// The log is keyed by path and not by open file, so it outlives xClose and is still there when
// LosePower runs. Each vector is in write order, oldest first.
struct World {
    FaultPlan Plan;
    long Operations = 0;
    int MainReads = 0;
    // Latched: once set, it stays set until LosePower or Reset, even if the plan's CutAt is
    // changed meanwhile.
    bool Cut = false;
    std::map<std::string, std::vector<Undo>> Unsynced;
    // Files whose names are not yet durable in their folder.
    std::set<std::string> NewNames;
};

World& TheWorld() {
    static World world;
    return world;
}

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs{};

// SQLite allocates this as raw memory of szOsFile bytes, so no constructor or destructor runs by
// itself: xOpen builds Path in place and xClose destroys it. Real is a separate allocation owned
// by this object.
struct File {
    sqlite3_file Base;  // first: SQLite sees a File* as a sqlite3_file*
    sqlite3_file* Real;
    std::string Path;
    bool Main;
};

sqlite3_file* RealOf(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->Real;
}

// True when this operation is past the cut; counts it.
bool PastCut() {
    // The count goes up even for operations that fail. With CutAt = 3, operations 0, 1 and 2 go
    // through, and the fourth call and all later ones are refused. A run with CutAt = -1 leaves in
    // Operations the number of points at which a cut can be placed.
    World& w = TheWorld();
    const long n = w.Operations++;
    if (w.Plan.CutAt >= 0 && n >= w.Plan.CutAt) {
        w.Cut = true;
    }
    return w.Cut;
}

// Has to run before the real write or truncate, while the old bytes are still there. It reads
// through the real file, so the read is neither counted in MainReads nor failed by the plan.
void Remember(File& f, sqlite3_int64 offset, int length) {
    sqlite3_int64 size = 0;
    f.Real->pMethods->xFileSize(f.Real, &size);
    Undo undo{offset, {}, size, length};
    if (offset < size) {
        // Only the part inside the file has old contents. A write of 200 bytes at offset 4000 in a
        // file of 4096 saves 96 bytes; the other 104 lay past the end.
        const sqlite3_int64 have = std::min<sqlite3_int64>(length, size - offset);
        undo.OldBytes.resize(static_cast<size_t>(have));
        f.Real->pMethods->xRead(f.Real, undo.OldBytes.data(), static_cast<int>(have), offset);
    }
    TheWorld().Unsynced[f.Path].push_back(std::move(undo));
}

// Closing leaves the unsynced log alone, since a close is no sync. The File memory itself belongs
// to SQLite, so only what xOpen added is released here.
int xClose(sqlite3_file* f) {
    File* file = reinterpret_cast<File*>(f);
    int rc = SQLITE_OK;
    if (file->Real->pMethods != nullptr) {
        rc = file->Real->pMethods->xClose(file->Real);
    }
    sqlite3_free(file->Real);
    file->Real = nullptr;
    file->Path.~basic_string();
    return rc;
}

int xRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    File* file = reinterpret_cast<File*>(f);
    World& w = TheWorld();
    if (w.Cut) {
        return SQLITE_IOERR_READ;
    }
    // Only reads of the main database advance the counter, and failed ones count too. With
    // FailReadsFrom = 2 and FailReadsCount = 3, reads 2, 3 and 4 fail and read 5 works again, so a
    // retry can get past the fault.
    if (file->Main) {
        const int n = w.MainReads++;
        if (w.Plan.FailReadsFrom >= 0 && n >= w.Plan.FailReadsFrom &&
            n < w.Plan.FailReadsFrom + w.Plan.FailReadsCount) {
            return SQLITE_IOERR_READ;
        }
    }
    return file->Real->pMethods->xRead(file->Real, buffer, amount, offset);
}

int xWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    File* file = reinterpret_cast<File*>(f);
    if (PastCut()) {
        return SQLITE_IOERR_WRITE;
    }
    // Tested after PastCut, so a write refused for lack of room still counts as an operation. It
    // leaves no undo entry, as the file was not touched.
    if (TheWorld().Plan.DiskFull) {
        return SQLITE_FULL;
    }
    Remember(*file, offset, amount);
    return file->Real->pMethods->xWrite(file->Real, buffer, amount, offset);
}

int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    File* file = reinterpret_cast<File*>(f);
    if (PastCut()) {
        return SQLITE_IOERR_TRUNCATE;
    }
    sqlite3_int64 current = 0;
    file->Real->pMethods->xFileSize(file->Real, &current);
    // Shrinking is logged as if the lost tail were about to be overwritten: cutting 8192 bytes to
    // 4096 saves the last 4096. NewLength is then set to 0, because no new bytes were written that
    // LosePower would have to blank.
    if (size < current) {
        Remember(*file, size, static_cast<int>(current - size));
        TheWorld().Unsynced[file->Path].back().NewLength = 0;
    }
    return file->Real->pMethods->xTruncate(file->Real, size);
}

int xSync(sqlite3_file* f, int flags) {
    File* file = reinterpret_cast<File*>(f);
    if (PastCut()) {
        return SQLITE_IOERR_FSYNC;
    }
    // The undo log is what a power cut could lose; a real fsync adds nothing to the model
    // and would make a thousand runs slow.
    (void)flags;
    // The file's contents are now beyond the reach of LosePower, but its name is not: NewNames
    // changes only through SyncFolder or a delete.
    TheWorld().Unsynced.erase(file->Path);
    return SQLITE_OK;
}

// From here to xShmUnmap the calls go straight to the real file. They are not counted and still
// work after a cut, so SQLite can release its locks and close.
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return RealOf(f)->pMethods->xFileSize(RealOf(f), size);
}
int xLock(sqlite3_file* f, int level) {
    return RealOf(f)->pMethods->xLock(RealOf(f), level);
}
int xUnlock(sqlite3_file* f, int level) {
    return RealOf(f)->pMethods->xUnlock(RealOf(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return RealOf(f)->pMethods->xCheckReservedLock(RealOf(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return RealOf(f)->pMethods->xFileControl(RealOf(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return RealOf(f)->pMethods->xSectorSize(RealOf(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return RealOf(f)->pMethods->xDeviceCharacteristics(RealOf(f));
}
// The shared memory is changed through the mapping and not through xWrite, so the undo log holds
// nothing of it.
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return RealOf(f)->pMethods->xShmMap(RealOf(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return RealOf(f)->pMethods->xShmLock(RealOf(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    RealOf(f)->pMethods->xShmBarrier(RealOf(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    return RealOf(f)->pMethods->xShmUnmap(RealOf(f), deleteFlag);
}

// Without memory mapping every page goes through xRead and xWrite.
const sqlite3_io_methods kMethods = {
    2,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    nullptr,
    nullptr,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* out, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(out);
    // SQLite calls xClose after a failed open if pMethods is set. It stays null until the File is
    // complete, so the early returns below never lead to xClose on a half-built object.
    file->Base.pMethods = nullptr;
    auto* real = static_cast<sqlite3_file*>(sqlite3_malloc(g_real->szOsFile));
    if (real == nullptr) {
        return SQLITE_NOMEM;
    }
    // Zeroed so that pMethods is null unless the real xOpen sets it; the failure path below relies
    // on that to decide whether to close.
    std::memset(real, 0, static_cast<size_t>(g_real->szOsFile));
    int openFlags = flags;
    if (TheWorld().Plan.ReadOnly && (flags & SQLITE_OPEN_READWRITE) != 0) {
        // As the unix VFS does without write permission: an existing database opens
        // read-only; nothing can be created.
        const bool existingMain = (flags & SQLITE_OPEN_MAIN_DB) != 0 && access(name, F_OK) == 0;
        if (!existingMain) {
            sqlite3_free(real);
            return SQLITE_CANTOPEN;
        }
        openFlags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    // Has to be asked before the real open, which may create the file and make every name look
    // old.
    bool newName = name != nullptr && access(name, F_OK) != 0;
    if (name != nullptr && !newName && (flags & SQLITE_OPEN_MAIN_DB) != 0) {
        // The store makes its file before SQLite opens it; empty, it was only just made.
        struct stat st {};
        newName = ::stat(name, &st) == 0 && st.st_size == 0;
    }
    const int rc = g_real->xOpen(g_real, name, real, openFlags, outFlags);
    if (rc != SQLITE_OK) {
        if (real->pMethods != nullptr) {
            real->pMethods->xClose(real);
        }
        sqlite3_free(real);
        return rc;
    }
    file->Real = real;
    new (&file->Path) std::string(name != nullptr ? name : "");
    file->Main = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    file->Base.pMethods = &kMethods;
    if (newName) {
        TheWorld().NewNames.insert(file->Path);
    }
    return SQLITE_OK;
}

// Deletes are durable at once in this model, so the folder is not synced.
int xDelete(sqlite3_vfs*, const char* name, int) {
    // A delete is refused after a cut but is not itself counted, so CutAt cannot fall on one.
    if (TheWorld().Cut) {
        return SQLITE_IOERR_DELETE;
    }
    // Forgetting the log keeps a later file of the same name from being given the deleted file's
    // old bytes.
    TheWorld().Unsynced.erase(name);
    TheWorld().NewNames.erase(name);
    return g_real->xDelete(g_real, name, 0);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_real->xAccess(g_real, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return g_real->xFullPathname(g_real, name, size, out);
}
int xRandomness(sqlite3_vfs*, int size, char* out) {
    return g_real->xRandomness(g_real, size, out);
}
// Busy and retry waits are skipped: in a test nobody else holds the file for long, and a cut
// device answers no faster for waiting.
int xSleep(sqlite3_vfs*, int micro) {
    return micro;
}
int xCurrentTime(sqlite3_vfs*, double* out) {
    return g_real->xCurrentTime(g_real, out);
}
int xGetLastError(sqlite3_vfs*, int size, char* out) {
    return g_real->xGetLastError(g_real, size, out);
}

}  // namespace

void FaultVfs::Install() {
    // A second call changes nothing, so each test may call it.
    if (g_real != nullptr) {
        return;
    }
    g_real = sqlite3_vfs_find(nullptr);
    g_vfs.iVersion = 1;
    g_vfs.szOsFile = static_cast<int>(sizeof(File));
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = kName;
    g_vfs.xOpen = xOpen;
    g_vfs.xDelete = xDelete;
    g_vfs.xAccess = xAccess;
    g_vfs.xFullPathname = xFullPathname;
    g_vfs.xRandomness = xRandomness;
    g_vfs.xSleep = xSleep;
    g_vfs.xCurrentTime = xCurrentTime;
    g_vfs.xGetLastError = xGetLastError;
    sqlite3_vfs_register(&g_vfs, 0);
}

// Only the model is cleared. Files on disk keep what was written to them, including unsynced
// writes, which can no longer be undone.
void FaultVfs::Reset() {
    TheWorld() = World();
}

// Gives the live plan: a change applies from the next file call. Reset and LosePower put the
// defaults back into this same object, so set the plan after them.
FaultPlan& FaultVfs::Plan() {
    return TheWorld().Plan;
}

long FaultVfs::Operations() {
    return TheWorld().Operations;
}

bool FaultVfs::WasCut() {
    return TheWorld().Cut;
}

std::string FaultVfs::SyncFolder(const std::filesystem::path& folder) {
    // Counted first, so a cut can fall on the folder sync, and one that fails by plan still uses
    // up a number.
    if (PastCut()) {
        return "the device is gone";
    }
    World& w = TheWorld();
    if (w.Plan.FailFolderSync) {
        return "could not sync the folder: Input/output error";
    }
    // Both sides are made absolute and normalised as text, so relative and absolute spellings
    // match, but symbolic links are not resolved. Only files directly in the folder become
    // durable, not those in subfolders.
    const std::filesystem::path canonical = std::filesystem::absolute(folder).lexically_normal();
    for (auto it = w.NewNames.begin(); it != w.NewNames.end();) {
        const std::filesystem::path parent =
            std::filesystem::absolute(*it).lexically_normal().parent_path();
        it = parent == canonical ? w.NewNames.erase(it) : std::next(it);
    }
    return {};
}

int FaultVfs::UnsyncedNames() {
    return static_cast<int>(TheWorld().NewNames.size());
}

void FaultVfs::LosePower(std::mt19937& rng, double keep) {
    std::bernoulli_distribution kept(keep);
    for (auto& [path, undos] : TheWorld().Unsynced) {
        // Plain system calls bypass the shim, so the repair works although the device is cut, and
        // it is not logged. Without O_CREAT a deleted file is not brought back.
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            continue;  // deleted since
        }
        sqlite3_int64 firstSize = -1;
        // Newest first, because each entry holds what the writes before it had left. If a range
        // went from A to B to C, the log holds A, then B; going backwards restores B and finally
        // A, while going forwards would end at B.
        for (auto it = undos.rbegin(); it != undos.rend(); ++it) {
            firstSize = it->OldSize;
            // With keep at 0 the generator is not drawn from, so its sequence advances only in
            // runs that keep a random subset.
            if (keep > 0.0 && kept(rng)) {
                continue;
            }
            if (!it->OldBytes.empty()) {
                (void)!::pwrite(fd, it->OldBytes.data(), it->OldBytes.size(), it->Offset);
            }
            // What lay beyond the old end reads back as zeros, as unwritten sectors would.
            const sqlite3_int64 from = it->Offset + static_cast<sqlite3_int64>(it->OldBytes.size());
            // A 4096-byte write at the end of a 4096-byte file has no old bytes, so the range 4096
            // to 8192 is blanked.
            const sqlite3_int64 to = it->Offset + it->NewLength;
            if (to > from && keep > 0.0) {
                const std::string zeros(static_cast<size_t>(to - from), '\0');
                (void)!::pwrite(fd, zeros.data(), zeros.size(), from);
            }
        }
        // The loop ends on the oldest entry, so firstSize is the size at the last sync. The file
        // is cut back to it only when everything is undone; otherwise a kept write may lie beyond
        // that size.
        if (keep == 0.0 && firstSize >= 0) {
            (void)!::ftruncate(fd, firstSize);
        }
        ::close(fd);
    }
    for (const std::string& name : TheWorld().NewNames) {
        ::unlink(name.c_str());
    }
    TheWorld().NewNames.clear();
    TheWorld().Unsynced.clear();
    // The device answers again and has no faults planned, so the store can be reopened. Operations
    // and MainReads run on, so a new CutAt counts from the last Reset and not from here.
    TheWorld().Cut = false;
    TheWorld().Plan = FaultPlan();
}

}  // namespace TestSupport
