// What the power-loss tests share: opening a store through the fault-injecting disk, and the
// next start's view of the store once the power came back.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/storage/sqlite_key_value_store.h"
#include "tests/support/fault_vfs.h"

namespace TestSupport {

// Opens through the fault-injecting disk; without a plan it only counts and remembers.
inline Engine::StoreOpenOptions ThroughFaultVfs() {
    Engine::StoreOpenOptions options;
    options.Vfs = FaultVfs::kName;
    options.SyncFolder = FaultVfs::SyncFolder;
    return options;
}

// The store as the next start opens it, through the disk model without faults (the same reads,
// without a real sync at each close). Null, with `problem` said, when it does not open for
// writing or was moved aside as corrupt: either way a saved game would be lost.
inline std::unique_ptr<Engine::SqliteKeyValueStore> ReopenAfterPowerLoss(
    const std::filesystem::path& file, std::string& problem) {
    auto store = Engine::SqliteKeyValueStore::Open(file, ThroughFaultVfs());
    if (store == nullptr || store->Access() != Engine::StoreAccess::Writable) {
        problem = "the store did not open for writing";
        return nullptr;
    }
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
            problem = "the store was moved aside";
            return nullptr;
        }
    }
    return store;
}

}  // namespace TestSupport
