// Choosing and creating the data folder from the command line and the environment.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/data_folder.h"
#include "tests/engine/storage/temp_folder.h"

namespace {
using namespace Engine;
namespace fs = std::filesystem;

// Covers the two steps of finding a data folder: DataFolderSourcesFromEnvironment gathers the
// candidates, and ResolveDataFolder picks one, creates it if needed and returns its path, or logs
// an error and returns nothing. Most tests fill the sources by hand, largely with paths under a
// temporary folder, and so leave the environment alone. The last test changes real variables
// through ScopedEnv and looks only at the gathered values, without resolving them.
TEST(DataFolderTest, ChoosesByPrecedenceAndCreatesTheFolder) {
    struct Case {
        const char* Name;
        const char* Explicit;  // relative to the test's folder; nullptr: not given
        const char* Xdg;       // relative to the test's folder, "=" + text: used as is
        const char* Home;      // relative to the test's folder
        const char* Expected;  // relative to the test's folder
    };
    const Case cases[] = {
        {"explicit folder wins", "chosen/deeper", "xdg", "home", "chosen/deeper"},
        {"XDG_DATA_HOME next", nullptr, "xdg", "home", "xdg/veltra"},
        {"home last", nullptr, nullptr, "home", "home/.local/share/veltra"},
        {"empty XDG_DATA_HOME is unset", nullptr, "=", "home", "home/.local/share/veltra"},
        {"relative XDG_DATA_HOME is ignored", nullptr, "=relative/data", "home",
         "home/.local/share/veltra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each row gets its own root because the last three expect the same path: in a shared
        // root, the folder made for one would satisfy is_directory for the next.
        StorageTest::TempFolder root;
        DataFolderSources sources;
        sources.ApplicationName = "veltra";
        if (c.Explicit != nullptr) {
            sources.ExplicitFolder = root / c.Explicit;
        }
        if (c.Xdg != nullptr) {
            const std::string xdg = c.Xdg;
            // "xdg" becomes a path under root, "=relative/data" is passed on as "relative/data",
            // and "=" gives an empty string.
            sources.XdgDataHome = xdg.starts_with("=") ? xdg.substr(1) : (root / xdg).string();
        }
        sources.Home = (root / c.Home).string();

        LogCapture log;
        const std::optional<fs::path> folder = ResolveDataFolder(sources);
        ASSERT_TRUE(folder.has_value());
        EXPECT_EQ(*folder, root / c.Expected);
        EXPECT_TRUE(fs::is_directory(*folder));
        // Passing over an empty or relative XDG_DATA_HOME is silent too, not only the plain
        // choices.
        EXPECT_EQ(log.Entries().size(), 0u);
    }
}

TEST(DataFolderTest, AnExistingFolderIsUsedAsItIs) {
    StorageTest::TempFolder root;
    fs::create_directories(root / "data");
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the folder is resolved.
    std::ofstream(root / "data" / "keep.txt") << "kept";
    DataFolderSources sources;
    sources.ApplicationName = "veltra";
    sources.ExplicitFolder = root / "data";
    ASSERT_EQ(ResolveDataFolder(sources), root / "data");
    EXPECT_TRUE(fs::exists(root / "data" / "keep.txt"));
}

TEST(DataFolderTest, FailsWithAnErrorWhenNoFolderCanBeHad) {
    StorageTest::TempFolder root;
    std::ofstream(root / "a file") << "in the way";
    struct Case {
        const char* Name;
        DataFolderSources Sources;
    };
    // The sources are filled by position, so a change in the member order of DataFolderSources
    // changes what these rows test. The second row has usable-looking folders, which leaves the
    // missing name as the reason to fail.
    const Case cases[] = {
        {"no source at all", {"veltra", "", "", ""}},
        {"no application name", {"", "", "/xdg", "/home/player"}},
        {"a file where the folder should be", {"veltra", root / "a file", "", ""}},
        {"a file where a parent should be", {"veltra", root / "a file" / "inside", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        LogCapture log;
        EXPECT_FALSE(ResolveDataFolder(c.Sources).has_value());
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    }
}

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied because setenv and unsetenv may invalidate the pointer from getenv.
    // An empty _old means the variable was not set, which differs from one set to an empty string.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = getenv(name)) {
            _old = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }
    // A copy would restore the variable a second time, perhaps after other code had changed it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; the callers pass string
    // literals.
    const char* _name;
    std::optional<std::string> _old;
};

TEST(DataFolderTest, SourcesComeFromTheEnvironment) {
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
        ScopedEnv home("HOME", "/home/player");
        const DataFolderSources sources = DataFolderSourcesFromEnvironment("veltra", "/explicit");
        EXPECT_EQ(sources.ApplicationName, "veltra");
        EXPECT_EQ(sources.ExplicitFolder, "/explicit");
        EXPECT_EQ(sources.XdgDataHome, "/xdg/data");
        EXPECT_EQ(sources.Home, "/home/player");
    }
    {
        // Without HOME the account's home folder stands in.
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        // Unsets HOME rather than emptying it. The home folder found instead depends on the
        // machine, so the checks ask only for a non-empty absolute path.
        ScopedEnv home("HOME", nullptr);
        const DataFolderSources sources = DataFolderSourcesFromEnvironment("veltra");
        EXPECT_TRUE(sources.ExplicitFolder.empty());
        EXPECT_TRUE(sources.XdgDataHome.empty());
        EXPECT_FALSE(sources.Home.empty());
        EXPECT_TRUE(fs::path(sources.Home).is_absolute());
    }
}

}  // namespace
