// Choosing the data folder and opening the store file in it.
#include "app/settings_setup.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/services/analytics.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "engine/storage/sqlite_key_value_store.h"
#include "engine/storage/store_json.h"

namespace Veltra::App {
namespace {

// The store of a run with no folder to save in: it keeps everything for the run and says that
// nothing is being saved, so the HUD can tell the player.
class RunOnlyStore final : public Engine::MemoryKeyValueStore {
public:
    // Nothing reaches a disk: every save fails, so the run ends as any run whose progress
    // could not be saved does.
    bool Flush() override { return false; }
    bool Saving() const override { return false; }
};

}  // namespace

bool InstallSettingsStore(const std::string& dataDir) {
    const auto folder =
        Engine::ResolveDataFolder(Engine::DataFolderSourcesFromEnvironment("veltra", dataDir));
    if (!folder) {
        Engine::Log::Error("No saved game can be kept: progress lives in memory for this run.");
        Engine::SettingsStore::Install(std::make_unique<RunOnlyStore>());
        return true;
    }
    Engine::StoreRefusal refusal = Engine::StoreRefusal::None;
    auto store = Engine::SqliteKeyValueStore::Open(
        *folder / Engine::SqliteKeyValueStore::kDefaultFileName, {}, &refusal);
    if (!store) {
        // A store this build cannot use is never replaced by a new game.
        return false;
    }
    Engine::SettingsStore::Install(std::move(store));
    Engine::Analytics::Install(std::make_unique<Engine::LocalAnalyticsReporter>(
        *folder / Engine::LocalAnalyticsReporter::kFileName));
    return true;
}

int PrintStore(const std::string& dataDir) {
    const auto folder = Engine::ResolveDataFolder(
        Engine::DataFolderSourcesFromEnvironment("veltra", dataDir), false);
    if (!folder) {
        return 1;
    }
    const auto file = *folder / Engine::SqliteKeyValueStore::kDefaultFileName;
    Engine::StoreOpenOptions options;
    options.ReadOnly = true;
    Engine::StoreRefusal refusal = Engine::StoreRefusal::None;
    auto store = Engine::SqliteKeyValueStore::Open(file, options, &refusal);
    if (!store) {
        // A store that does not exist gets its own message, while the other refusals share one;
        // the exit code is 1 for both.
        if (refusal == Engine::StoreRefusal::Missing) {
            std::fprintf(stderr, "veltra: no saved game at \"%s\"\n", file.c_str());
        } else {
            std::fprintf(stderr, "veltra: the store \"%s\" could not be read\n", file.c_str());
        }
        return 1;
    }
    // The JSON goes to standard output and the messages above to standard error, so redirected
    // output holds nothing but the JSON.
    std::printf("%s\n", Engine::StoreToJson(*store, 2).c_str());
    return 0;
}

}  // namespace Veltra::App
