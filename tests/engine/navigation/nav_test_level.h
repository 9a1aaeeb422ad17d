// A small level for the navigation tests: a 20 x 20 floor, a block too tall to climb in the
// middle, and a platform beyond a gap that no agent can reach from the floor.
#pragma once

#include <glm/vec3.hpp>

#include "engine/navigation/nav_geometry.h"

namespace NavTestLevel {

inline constexpr glm::vec3 kBlockTop{0.0f, 3.0f, 0.0f};
inline constexpr glm::vec3 kIslandTop{20.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kSpawn{-7.0f, 0.0f, -7.0f};

inline Engine::NavGeometry Geometry() {
    Engine::NavGeometry g;
    g.AddBox({0.0f, -0.5f, 0.0f}, {10.0f, 0.5f, 10.0f});  // floor, top at y = 0
    g.AddBox({0.0f, 1.5f, 0.0f}, {2.0f, 1.5f, 2.0f});     // block, top at y = 3
    g.AddBox({20.0f, -0.5f, 0.0f}, {4.0f, 0.5f, 4.0f});   // island across a 6-unit gap
    return g;
}

}  // namespace NavTestLevel
