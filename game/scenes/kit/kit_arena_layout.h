// The kit arena's layout: a walled 40 x 40 floor with blocks, the player's spawn at one end,
// the finish zone at the other, and where bots stand. y is up; the finish lies along +z.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/navigation/nav_geometry.h"

namespace Veltra::Scenes::KitArena {

struct Box {
    glm::vec3 Center;
    glm::vec3 HalfExtents;
};

inline constexpr float kHalfSize = 20.0f;
inline constexpr glm::vec3 kPlayerSpawn{0.0f, 0.0f, -16.0f};
inline constexpr glm::vec3 kFinishCenter{0.0f, 0.0f, 16.5f};
inline constexpr glm::vec3 kFinishHalfExtents{3.0f, 1.5f, 2.0f};

// Floor, walls and blocks: the static solids the navigation mesh is built from.
const std::vector<Box>& Solids();
// The same as navigation geometry.
Engine::NavGeometry Geometry();
// `count` bot places spread over the middle of the arena, clear of the blocks, the same for
// every run.
std::vector<glm::vec3> BotSpawns(int count);

}  // namespace Veltra::Scenes::KitArena
