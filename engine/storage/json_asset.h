// Loading a JSON asset file, with errors that name the file and the member.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "engine/storage/assets.h"
#include "engine/storage/json_serializer.h"

namespace Engine {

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
