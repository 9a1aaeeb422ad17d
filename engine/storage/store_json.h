// The whole content of a key-value store as one JSON object, for inspection from the command line.
#pragma once

#include <string>

namespace Engine {

class KeyValueStore;

// {"key": {"type": "int", "value": 3}, ...} with the keys in the store's order. Floats are
// written in their shortest form that reads back as the same float ("0.1", not
// "0.10000000149011612"); NaN and infinities, which JSON cannot hold, are written as null.
// Bytes that are not UTF-8, in keys or strings, are printed as U+FFFD (so two keys that differ
// only there print alike). indent < 0: all on one line.
std::string StoreToJson(const KeyValueStore& store, int indent = -1);

}  // namespace Engine
