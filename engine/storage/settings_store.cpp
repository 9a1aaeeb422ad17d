// Holder of the installed settings store.
#include "engine/storage/settings_store.h"

#include "engine/storage/memory_key_value_store.h"

namespace Engine {
namespace {
std::unique_ptr<KeyValueStore>& Slot() {
    // Built on the first call, so even code running during static initialization finds a store.
    static std::unique_ptr<KeyValueStore> store = std::make_unique<MemoryKeyValueStore>();
    return store;
}
}  // namespace

KeyValueStore& SettingsStore::Get() {
    // The reference dangles after the next Install or Close, which destroy this store; fetch it
    // again rather than keeping it.
    return *Slot();
}

bool SettingsStore::Close() {
    const bool flushed = Slot() ? Slot()->Flush() : true;
    Slot() = std::make_unique<MemoryKeyValueStore>();
    return flushed;
}

void SettingsStore::Install(std::unique_ptr<KeyValueStore> store) {
    if (Slot()) {
        // The result is dropped here; call Close first to learn whether the last flush failed.
        Slot()->Flush();
    }
    Slot() = store ? std::move(store) : std::make_unique<MemoryKeyValueStore>();
}

}  // namespace Engine
