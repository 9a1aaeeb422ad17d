// The map reader and its validation: any text is read or refused with the reader's own error,
// and a map that reads is validated without failing. The file reader adds only the file around
// this text, so the text is read directly: many times more inputs a second.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/storage/json_serializer.h"
#include "game/world/map_file.h"
#include "game/world/map_validation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Veltra::World::MapFile map;
    try {
        Engine::Json::Deserialize(text, map);
    } catch (const Engine::Json::ReadError&) {
        return 0;
    }
    Veltra::World::MapRules rules;
    rules.PaletteSize = 8;
    (void)Veltra::World::ValidateMap(map, "map.json", rules);
    return 0;
}
