// Choosing the data folder and opening the store file in it.
#include "app/settings_setup.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "engine/storage/sqlite_key_value_store.h"
#include "engine/storage/store_json.h"

namespace Veltra::App {
namespace {
std::unique_ptr<Engine::SqliteKeyValueStore> OpenStore(const std::string& dataDir) {
    const auto folder =
        Engine::ResolveDataFolder(Engine::DataFolderSourcesFromEnvironment("veltra", dataDir));
    if (!folder) {
        return nullptr;
    }
    return Engine::SqliteKeyValueStore::Open(*folder /
                                             Engine::SqliteKeyValueStore::kDefaultFileName);
}
}  // namespace

void InstallSettingsStore(const std::string& dataDir) {
    auto store = OpenStore(dataDir);
    if (!store) {
        Engine::Log::Error("No saved game can be kept: progress lives in memory for this run.");
        Engine::SettingsStore::Install(std::make_unique<Engine::MemoryKeyValueStore>());
        return;
    }
    Engine::SettingsStore::Install(std::move(store));
}

int PrintStore(const std::string& dataDir) {
    auto store = OpenStore(dataDir);
    if (!store) {
        std::fprintf(stderr, "veltra: the store could not be opened\n");
        return 1;
    }
    std::printf("%s\n", Engine::StoreToJson(*store, 2).c_str());
    return 0;
}

}  // namespace Veltra::App
