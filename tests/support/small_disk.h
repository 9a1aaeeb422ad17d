// A small real file system for tests of a nearly full disk: a size-limited tmpfs mounted on a
// temporary folder, filled up to leave a given room. Mounting needs root; a test skips without.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport {

class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "veltra-small-disk-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            _whyNot = "no temporary folder";
            return;
        }
        _root = pattern;
        if (geteuid() != 0) {
            _whyNot = "mounting a small file system needs root";
            return;
        }
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        if (::mount("tmpfs", _root.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            _whyNot = std::string("could not mount a small tmpfs: ") + std::strerror(errno);
            return;
        }
        _mounted = true;
    }
    ~SmallDisk() {
        if (_mounted) {
            ::umount2(_root.c_str(), MNT_DETACH);
        }
        std::error_code ec;
        std::filesystem::remove_all(_root, ec);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return _mounted; }
    const std::string& WhyNot() const { return _whyNot; }
    const std::filesystem::path& Root() const { return _root; }

    std::size_t Free() const {
        struct statvfs st {};
        return ::statvfs(_root.c_str(), &st) == 0 ? st.f_bavail * st.f_frsize : 0;
    }

    // Fills the disk with a file of its own until only `room` bytes are free (in whole pages).
    bool LeaveFree(std::size_t room) {
        const std::size_t free = Free();
        if (free < room) {
            return false;
        }
        const int fd = ::open((_root / ".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0) {
            return false;
        }
        const std::vector<char> block(4096, 'x');
        std::size_t left = free - room;
        bool ok = true;
        while (left >= block.size() && ok) {
            ok = ::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size());
            left -= block.size();
        }
        ::close(fd);
        return ok;
    }
    // Frees what LeaveFree took.
    void FreeAll() {
        std::error_code ec;
        std::filesystem::remove(_root / ".filler", ec);
    }

private:
    std::filesystem::path _root;
    std::string _whyNot;
    bool _mounted = false;
};

}  // namespace TestSupport
