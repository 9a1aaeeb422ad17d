// Choosing and creating the data folder.
#include "engine/storage/data_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "engine/core/log.h"

namespace Engine {
namespace {

// Finds the data folder in two steps. DataFolderSourcesFromEnvironment gathers the candidates from
// its arguments, the environment and the account database; ResolveDataFolder takes the first
// usable one and, if asked, creates it. The chosen path depends only on the struct passed in, so a
// caller can fill one by hand. A failure to choose or create is logged and comes back as an empty
// optional.
std::string HomeFromAccount() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it knows no limit, and the buffer then gets 16384 bytes.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
        // pw_dir points into the buffer, so the returned string has to be a copy made before the
        // buffer goes.
        return found->pw_dir;
    }
    return {};
}

// Creates each missing folder of `folder` private to this user (0700, whatever the umask), as
// the XDG base directory rules ask.
std::error_code CreatePrivateFolders(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    // For /home/u/.local this tries /, /home, /home/u and /home/u/.local in turn. Folders that
    // already exist keep their mode.
    for (const std::filesystem::path& part : folder) {
        partial /= part;
        std::error_code ec;
        if (std::filesystem::exists(partial, ec)) {
            continue;
        }
        // EEXIST is accepted because another process may create the folder between the check above
        // and this call.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return {errno, std::generic_category()};
        }
        ::chmod(partial.c_str(), 0700);
    }
    return {};
}

}  // namespace

DataFolderSources DataFolderSourcesFromEnvironment(std::string applicationName,
                                                   std::filesystem::path explicitFolder) {
    DataFolderSources sources;
    sources.ApplicationName = std::move(applicationName);
    sources.ExplicitFolder = std::move(explicitFolder);
    if (const char* xdg = std::getenv("XDG_DATA_HOME")) {
        sources.XdgDataHome = xdg;
    }
    // An empty HOME counts as unset, and the account database is asked instead.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        sources.Home = home;
    } else {
        sources.Home = HomeFromAccount();
    }
    return sources;
}

std::optional<std::filesystem::path> ResolveDataFolder(const DataFolderSources& sources,
                                                       bool create) {
    std::filesystem::path folder;
    // The name is needed only to build a path under a shared folder, so an explicit folder works
    // without one.
    if (sources.ExplicitFolder.empty() && sources.ApplicationName.empty()) {
        Log::Error("No data folder: no application name to name it by");
        return std::nullopt;
    }
    if (!sources.ExplicitFolder.empty()) {
        folder = sources.ExplicitFolder;
    } else if (!sources.XdgDataHome.empty() &&
               std::filesystem::path(sources.XdgDataHome).is_absolute()) {
        folder = std::filesystem::path(sources.XdgDataHome) / sources.ApplicationName;
    } else if (!sources.Home.empty()) {
        folder = std::filesystem::path(sources.Home) / ".local" / "share" / sources.ApplicationName;
    } else {
        Log::Error("No data folder: neither XDG_DATA_HOME nor a home folder is known");
        return std::nullopt;
    }

    // The caller gets the path alone, which may not exist yet.
    if (!create) {
        return folder;
    }
    const std::error_code ec = CreatePrivateFolders(folder);
    // A file of that name in the way is no error to mkdir's loop; check what is there.
    if (ec || !std::filesystem::is_directory(folder)) {
        Log::Error("Could not create the data folder \"" + folder.string() +
                   "\": " + (ec ? ec.message() : std::string("a file of that name is in the way")));
        return std::nullopt;
    }
    return folder;
}

}  // namespace Engine
