// The three kinds of value a key-value store holds, and one stored entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

enum class StoredType { Int, Float, String };

// The alternatives are in StoredType order, so index() is the type's number.
using StoredValue = std::variant<int32_t, float, std::string>;

inline StoredType TypeOf(const StoredValue& value) {
    return static_cast<StoredType>(value.index());
}

// "int", "float" or "string": the names the store's JSON dump uses.
std::string_view TypeName(StoredType type);

struct StoredEntry {
    std::string Key;
    StoredValue Value;

    bool operator==(const StoredEntry&) const = default;
};

}  // namespace Engine
