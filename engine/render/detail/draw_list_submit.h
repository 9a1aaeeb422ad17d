// Hands a draw list to the device, batch by batch.
#pragma once

#include "engine/render/draw_list.h"

struct SDL_Renderer;

namespace Engine::detail {

// Opaque untextured batches go without blending, and upright textured rectangles as copies;
// the device's blend mode is left on blending.
void SubmitDrawList(SDL_Renderer* device, const DrawList& list);
// Only the indices [first, end) of it (whole triangles).
void SubmitDrawList(SDL_Renderer* device, const DrawList& list, uint32_t first, uint32_t end);

}  // namespace Engine::detail
