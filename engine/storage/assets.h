// Loaded assets by type. Loading one from a JSON file is json_asset.h.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Engine {

// A file that could not be read as the asset it should be.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Assets {
public:
    template <class T>
    static void Add(std::shared_ptr<T> asset) {
        Table()[std::type_index(typeid(T))].push_back(std::move(asset));
    }
    // The first loaded asset of type T, or null.
    template <class T>
    static std::shared_ptr<T> FindFirst() {
        auto it = Table().find(std::type_index(typeid(T)));
        if (it == Table().end() || it->second.empty()) {
            return nullptr;
        }
        return std::static_pointer_cast<T>(it->second.front());
    }
    static void Clear() { Table().clear(); }

private:
    // Per run: a new runtime (a restarted game, the next test) starts with no assets, so a
    // stale configuration added by an earlier run is never the first one found.
    static std::unordered_map<std::type_index, std::vector<std::shared_ptr<void>>>& Table();
};

}  // namespace Engine
