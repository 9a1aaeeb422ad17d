// The 3-D view's context as the GPU resources see it: whether it lives, and its generation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct SDL_Window;

namespace Engine::detail {

struct GlState {
    SDL_Window* Window = nullptr;
    void* Context = nullptr;  // SDL_GLContext
    uint64_t Generation = 0;
    std::string RendererName;
    bool Compute = false;
};
GlState& Gl();
// True when `generation` is the living context's: its objects may be deleted through GL.
bool GlAlive(uint64_t generation);
// Fills the buffer bound to `target` (a GLenum) from the start with `bytes` of `data`, growing
// it first (to at least twice its `capacity`) when too small; refilled in place otherwise.
void RefillStreamBuffer(unsigned target, size_t& capacity, const void* data, size_t bytes);

}  // namespace Engine::detail
