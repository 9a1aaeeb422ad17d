// Choosing and creating the data folder.
#include "engine/storage/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "engine/core/log.h"

namespace Engine {
namespace {

std::string HomeFromAccount() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
        return found->pw_dir;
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
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        sources.Home = home;
    } else {
        sources.Home = HomeFromAccount();
    }
    return sources;
}

std::optional<std::filesystem::path> ResolveDataFolder(const DataFolderSources& sources) {
    std::filesystem::path folder;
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

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // create_directories reports no error when the path exists as a file; check what is there.
    if (ec || !std::filesystem::is_directory(folder)) {
        Log::Error("Could not create the data folder \"" + folder.string() +
                   "\": " + (ec ? ec.message() : std::string("a file of that name is in the way")));
        return std::nullopt;
    }
    return folder;
}

}  // namespace Engine
