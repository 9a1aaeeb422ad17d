// Loaded assets by type, and loading a JSON asset file with errors that name file and member.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/storage/json_serializer.h"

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

// Reads `file` as a JSON record of type T. A missing file, malformed text or a member of the
// wrong type throws AssetError: "<file>: member "X": expected ..., found ...".
template <class T>
std::shared_ptr<T> LoadJsonAsset(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        throw AssetError(file.string() + ": is a folder, not a file");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw AssetError(file.string() + ": cannot be opened");
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        throw AssetError(file.string() + ": cannot be read");
    }
    auto asset = std::make_shared<T>();
    try {
        Json::Deserialize(text.str(), *asset);
    } catch (const Json::ReadError& e) {
        throw AssetError(file.string() + ": " + e.what());
    }
    return asset;
}

}  // namespace Engine
