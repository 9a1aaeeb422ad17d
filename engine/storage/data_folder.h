// Where the game keeps its files on this machine: the data folder and how it is chosen.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

// What decides the data folder; an empty member counts as not given.
struct DataFolderSources {
    std::string ApplicationName;           // the folder's name under the shared data folder
    std::filesystem::path ExplicitFolder;  // from the command line
    std::string XdgDataHome;               // $XDG_DATA_HOME
    std::string Home;                      // $HOME, or the account's home folder
};

// The sources as this process sees them: the environment, and the account database when HOME
// is unset.
DataFolderSources DataFolderSourcesFromEnvironment(std::string applicationName,
                                                   std::filesystem::path explicitFolder = {});

// The explicit folder if given, else $XDG_DATA_HOME/<application>, else
// ~/.local/share/<application> ("veltra" for the game); a relative XDG_DATA_HOME is ignored, as
// the XDG base directory rules ask. With `create`, the folder and any missing parents are
// created, mode 0700. Nothing (and an error logged) when there is no home to fall back on or
// the folder cannot be created.
std::optional<std::filesystem::path> ResolveDataFolder(const DataFolderSources& sources,
                                                       bool create = true);

}  // namespace Engine
