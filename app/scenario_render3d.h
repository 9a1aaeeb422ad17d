// Dump member of the 3-D layer.
#pragma once

#include <nlohmann/json.hpp>

namespace Veltra::App {

// Adds "render3d": `available` (a 3-D view is open), `renderer` (as GL names it), and the last
// drawn frame's `drawCalls`, `triangles` and `liveParticles` (frames are drawn headless only
// with --draw or for a screenshot); `error` says why there is no view when making one failed.
void AddRender3DState(nlohmann::ordered_json& state);

}  // namespace Veltra::App
