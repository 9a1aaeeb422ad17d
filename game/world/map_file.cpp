// Loading a map file, and the canonical text a map is written in.
#include "game/world/map_file.h"

#include <algorithm>

#include "engine/storage/json_asset.h"

namespace Veltra::World {

namespace {

using Engine::Json::Value;

bool IsFlat(const Value& v) {
    return !v.is_array() && !v.is_object();
}

// An array stays on one line when it holds only scalars, or only arrays of scalars (a polygon's
// points), so that every point is written [x,y].
bool IsInlineArray(const Value& v) {
    if (!v.is_array()) {
        return false;
    }
    for (const Value& element : v) {
        if (!IsFlat(element) &&
            !(element.is_array() && std::all_of(element.begin(), element.end(), IsFlat))) {
            return false;
        }
    }
    return true;
}

void Write(const Value& v, int depth, std::string& out) {
    const std::string indent(static_cast<size_t>(depth + 1) * 2, ' ');
    const std::string closing(static_cast<size_t>(depth) * 2, ' ');
    if (IsFlat(v) || IsInlineArray(v) || v.empty()) {
        out += v.dump();
        return;
    }
    const bool object = v.is_object();
    out += object ? "{\n" : "[\n";
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        out += first ? "" : ",\n";
        first = false;
        out += indent;
        if (object) {
            out += Value(it.key()).dump() + ": ";
        }
        Write(*it, depth + 1, out);
    }
    out += "\n" + closing + (object ? "}" : "]");
}

}  // namespace

std::shared_ptr<MapFile> LoadMapFile(const std::filesystem::path& path) {
    return Engine::LoadJsonAsset<MapFile>(path);
}

std::string MapFileToText(const MapFile& map) {
    std::string out;
    Write(Engine::Json::ToJson(map), 0, out);
    out += "\n";
    return out;
}

}  // namespace Veltra::World
