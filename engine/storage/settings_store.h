// The application's one key-value settings store, installed at start-up.
#pragma once

#include <memory>

#include "engine/storage/key_value_store.h"

namespace Engine {

class SettingsStore {
public:
    // The installed store; an in-memory one until something else is installed.
    static KeyValueStore& Get();
    // Replaces the store (the previous one is flushed and closed). Null installs a fresh
    // in-memory store.
    static void Install(std::unique_ptr<KeyValueStore> store);
    // Flushes and closes the installed store, leaving a fresh in-memory one; false when that
    // last flush failed.
    static bool Close();
};

}  // namespace Engine
