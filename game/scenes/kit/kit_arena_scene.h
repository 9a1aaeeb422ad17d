// The kit arena: a scene that is one round of the character kit, opened from the map's round
// button (or with --scene KitArena). It opens on the start window; the round's end window leads
// back to the map.
#pragma once

#include <filesystem>

namespace Veltra::Scenes {

// `models` holds the mannequin the characters are drawn with; `bots` how many stand in the
// arena (the game's own arena, or more for a benchmark).
void RegisterKitArenaScene(const std::filesystem::path& assets, const std::filesystem::path& models,
                           int bots = 16);

}  // namespace Veltra::Scenes
