// Making a folder's entries durable: the names of files created or renamed in it.
#pragma once

#include <filesystem>
#include <string>

namespace Engine::detail {

// fsync of the folder itself. Empty on success, else the reason.
std::string SyncFolderEntries(const std::filesystem::path& folder);

// Which file a name points at now; a missing file has none (all zero).
struct FileIdentity {
    unsigned long long Device = 0;
    unsigned long long Inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentityOf(const std::filesystem::path& file);

#ifdef __EMSCRIPTEN__
// The browser keeps files in memory: after a completed flush the page writes them back to
// IndexedDB (one write at a time; a flush during a write asks for another after it).
void WriteBackBrowserStorage();
#endif

}  // namespace Engine::detail
