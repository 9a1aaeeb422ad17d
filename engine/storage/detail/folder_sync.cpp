// Folder fsync and file identities, with POSIX calls.
#include "engine/storage/detail/folder_sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Engine::detail {

std::string SyncFolderEntries(const std::filesystem::path& folder) {
    const std::filesystem::path target = folder.empty() ? std::filesystem::path(".") : folder;
    const int fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return "could not open the folder \"" + target.string() +
               "\" to sync it: " + std::strerror(errno);
    }
    std::string error;
    if (::fsync(fd) != 0) {
        error = "could not sync the folder \"" + target.string() + "\": " + std::strerror(errno);
    }
    ::close(fd);
    return error;
}

FileIdentity IdentityOf(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        return {};
    }
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

}  // namespace Engine::detail
