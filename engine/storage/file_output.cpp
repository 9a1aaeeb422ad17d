// Checked whole-file writes with POSIX calls.
#include "engine/storage/file_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Engine {

std::string WriteWholeFile(const std::filesystem::path& file, std::string_view bytes) {
    auto failed = [&](const char* what) {
        return "'" + file.string() + "': " + what + ": " + std::strerror(errno);
    };
    // Truncation happens here, so a failure further on leaves the file empty or cut short, not
    // with its old content.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return failed("cannot be opened for writing");
    }
    size_t written = 0;
    // A write may take only part of the bytes; the next round goes on from where it stopped.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write that returns zero sets no errno, so one is chosen for the message.
            if (n == 0) {
                errno = ENOSPC;
            }
            // Built before the close, which may change errno.
            std::string error = failed("cannot be written");
            ::close(fd);
            return error;
        }
        written += static_cast<size_t>(n);
    }
    // A file system that writes back late reports its failure here.
    if (::close(fd) != 0) {
        return failed("cannot be written");
    }
    return {};
}

}  // namespace Engine
