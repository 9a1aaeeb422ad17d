// The JSON dump of a key-value store.
#include "engine/storage/store_json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/storage/key_value_store.h"

namespace Engine {
namespace {

using Json = nlohmann::ordered_json;

// The double closest to the shortest decimal text of `value`: JSON prints it as that text.
Json FloatJson(float value) {
    if (!std::isfinite(value)) {
        return nullptr;
    }
    // The digits alone carry the value over: 0.1f becomes the text "0.1", which parses to the
    // double 0.1, while a plain cast would keep the float's rounding error.
    std::array<char, 32> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
    double shortest = 0.0;
    // to_chars writes no terminating null, so the end of the text is the pointer it returned.
    std::from_chars(text.data(), written.ptr, shortest);
    return shortest;
}

Json ValueJson(const StoredValue& value) {
    switch (TypeOf(value)) {
        case StoredType::Int:
            return std::get<int32_t>(value);
        case StoredType::Float:
            return FloatJson(std::get<float>(value));
        case StoredType::String:
            return std::get<std::string>(value);
    }
    // Reached when no case matches, as for a variant left valueless by an exception.
    return nullptr;
}

}  // namespace

std::string StoreToJson(const KeyValueStore& store, int indent) {
    Json root = Json::object();
    for (const StoredEntry& entry : store.Entries()) {
        Json item = Json::object();
        item["type"] = std::string(TypeName(TypeOf(entry.Value)));
        item["value"] = ValueJson(entry.Value);
        // Insertion order is kept; a repeated key would overwrite the earlier item in its place.
        root[entry.Key] = std::move(item);
    }
    // With the default handler, dump would throw on invalid UTF-8.
    return root.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace Engine
