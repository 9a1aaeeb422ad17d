// Renaming an unreadable store file and its journals aside.
#include "engine/storage/detail/store_quarantine.h"

#include <array>
#include <ctime>
#include <string_view>
#include <system_error>

namespace Engine::detail {
namespace {

// Moves a store file out of the way under a new name stamped with the UTC time, and its journals
// along with it. A free name is picked first, then the main file is renamed, then each journal
// that exists. The journals keep their suffixes after the new name, so they still belong to the
// moved file.
constexpr std::array<std::string_view, 3> kJournalSuffixes = {"-wal", "-shm", "-journal"};

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += suffix;
    return result;
}

std::string Stamp(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &utc);
    return text.data();
}

bool NameTaken(const std::filesystem::path& candidate) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link also counts as taken.
    if (std::filesystem::symlink_status(candidate, ec).type() !=
        std::filesystem::file_type::not_found) {
        return true;
    }
    // A leftover journal alone makes the name unusable: a rename would replace it on POSIX.
    for (std::string_view suffix : kJournalSuffixes) {
        if (std::filesystem::symlink_status(WithSuffix(candidate, suffix), ec).type() !=
            std::filesystem::file_type::not_found) {
            return true;
        }
    }
    return false;
}

}  // namespace

MoveAsideResult MoveStoreFileAside(const std::filesystem::path& file,
                                   std::chrono::system_clock::time_point now) {
    const std::string base = file.string() + ".corrupt-" + Stamp(now);
    std::filesystem::path target = base;
    // Tries the plain base, then base-2, base-3 and so on, for several moves within one second.
    for (int n = 2; NameTaken(target); ++n) {
        target = base + "-" + std::to_string(n);
    }

    std::error_code ec;
    std::filesystem::rename(file, target, ec);
    // The journals have not been touched yet, so a failure here leaves the whole set where it was.
    if (ec) {
        return {target, "could not rename it to \"" + target.string() + "\": " + ec.message()};
    }
    for (std::string_view suffix : kJournalSuffixes) {
        const std::filesystem::path journal = WithSuffix(file, suffix);
        if (std::filesystem::symlink_status(journal, ec).type() ==
            std::filesystem::file_type::not_found) {
            continue;
        }
        std::filesystem::rename(journal, WithSuffix(target, suffix), ec);
        // Stops at the first journal that fails; the main file and earlier journals stay under the
        // new name.
        if (ec) {
            return {target, "moved it to \"" + target.string() + "\" but could not move \"" +
                                journal.string() + "\": " + ec.message()};
        }
    }
    // An empty message means everything was moved.
    return {target, {}};
}

}  // namespace Engine::detail
