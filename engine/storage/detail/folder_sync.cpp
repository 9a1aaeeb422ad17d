// Folder fsync and file identities, with POSIX calls.
#include "engine/storage/detail/folder_sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace Engine::detail {

// Flushes a folder's entries to disk, identifies files by device and inode, and in an Emscripten
// build starts copying the in-memory files to IndexedDB. A failed folder sync comes back as text
// and a failed identity lookup as all zeros, while the browser write finishes later in a callback
// and reports nothing to its caller.
std::string SyncFolderEntries(const std::filesystem::path& folder) {
    // An empty path stands for the current folder, because open() fails on an empty name.
    const std::filesystem::path target = folder.empty() ? std::filesystem::path(".") : folder;
    const int fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return "could not open the folder \"" + target.string() +
               "\" to sync it: " + std::strerror(errno);
    }
    std::string error;
    if (::fsync(fd) != 0) {
        // The message is built before close(), which may overwrite errno.
        error = "could not sync the folder \"" + target.string() + "\": " + std::strerror(errno);
    }
    ::close(fd);
    return error;
}

FileIdentity IdentityOf(const std::filesystem::path& file) {
    struct stat st {};
    // stat() follows symbolic links, so a link has its target's identity.
    if (::stat(file.c_str(), &st) != 0) {
        return {};
    }
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

#ifdef __EMSCRIPTEN__
// clang-format off
EM_JS(void, SyncFilesToIndexedDb, (), {
    const state = Module["veltraStorage"] ||
        (Module["veltraStorage"] = { busy: false, again: false, written: 0, failed: 0 });
    const write = () => {
        state.busy = true;
        FS.syncfs(false, (error) => {
            state.busy = false;
            if (error) {
                state.failed++;
                console.warn("veltra: the saved game could not be written to the browser's storage");
            } else {
                state.written++;
            }
            if (state.again) {
                // Cleared before the next write, so a request arriving during that write is noted
                // again; several requests during one write lead to a single further write.
                state.again = false;
                write();
            }
        });
    };
    if (state.busy) {
        state.again = true;
    } else {
        write();
    }
});
// clang-format on

void WriteBackBrowserStorage() {
    SyncFilesToIndexedDb();
}
#endif

}  // namespace Engine::detail
