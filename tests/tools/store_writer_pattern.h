// What the store writer puts into its store at each flush, shared with the test that checks it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/storage/key_value_store.h"

namespace StoreWriterPattern {

// A long text (kept in pieces) that flush n edits in two places, and makes short at every
// seventh flush.
inline std::string LongText(int32_t n) {
    if (n % 7 == 0) {
        return "short " + std::to_string(n);
    }
    std::string text;
    for (int i = 0; i < 1500; ++i) {
        text += "{\"road\":" + std::to_string(i * 7 % 1009) + "},";
    }
    text.insert(static_cast<size_t>(n) * 7919 % text.size(), "#" + std::to_string(n) + "#");
    return text.insert(static_cast<size_t>(n) * 104'729 % text.size(), std::to_string(n));
}

// The changes of flush n (n >= 1). Every key's value follows from n alone, and every tenth
// flush clears the store first, so a flush also removes keys: the state after flush n is the
// replay of the flushes since the last clear.
inline void WriteFlush(Engine::KeyValueStore& store, int32_t n) {
    if (n % 10 == 0) {
        store.DeleteAll();
    }
    for (int i = 0; i < 10; ++i) {
        store.SetInt("k" + std::to_string(i), n);
    }
    store.SetFloat("half", static_cast<float>(n) * 0.5f);
    // Varying lengths move records between pages.
    store.SetString(
        "text", std::string(static_cast<size_t>((n * 37) % 3000), static_cast<char>('a' + n % 26)));
    store.SetString("long", LongText(n));
    store.SetInt("e" + std::to_string(n), n);
    store.SetInt("flushed", n);
}

// The state after flush n, written into an empty store; n = 0 leaves it empty.
inline void WriteStateAfter(Engine::KeyValueStore& store, int32_t n) {
    const int32_t lastClear = n - n % 10;
    for (int32_t m = lastClear > 0 ? lastClear : 1; m <= n; ++m) {
        WriteFlush(store, m);
    }
}

}  // namespace StoreWriterPattern
