// Typed reads on top of Find, shared by every store so they answer wrong types alike.
#include "engine/storage/key_value_store.h"

namespace Engine {

namespace {
template <typename T>
std::optional<T> FindAs(const KeyValueStore& store, std::string_view key) {
    std::optional<StoredValue> value = store.Find(key);
    if (!value) {
        return std::nullopt;
    }
    if (T* typed = std::get_if<T>(&*value)) {
        return std::move(*typed);
    }
    return std::nullopt;
}
}  // namespace

int32_t KeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
    return FindAs<int32_t>(*this, key).value_or(defaultValue);
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    return FindAs<float>(*this, key).value_or(defaultValue);
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::optional<std::string> value = FindAs<std::string>(*this, key);
    return value ? std::move(*value) : std::string(defaultValue);
}

}  // namespace Engine
