// Moving an unreadable store file out of the way without losing it.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace Engine::detail {

struct MoveAsideResult {
    std::filesystem::path MovedTo;
    std::string Error;  // empty on success
};

// Renames `file` to "<name>.corrupt-<UTC date and time>" beside it ("-2", "-3", ... appended
// when that name is taken), and each journal file SQLite keeps beside it ("-wal", "-shm",
// "-journal") to the new name with the same suffix. Left behind, a journal would be deleted by
// SQLite as stale when the fresh store is created at the old name; moved along, it stays with
// the file it belongs to and the pair can still be opened. Nothing is ever deleted.
MoveAsideResult MoveStoreFileAside(const std::filesystem::path& file,
                                   std::chrono::system_clock::time_point now);

}  // namespace Engine::detail
