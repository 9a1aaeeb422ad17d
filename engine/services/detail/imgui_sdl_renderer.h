// Draws Dear ImGui's triangles with the SDL 2D renderer (the package ships this backend's
// header but not its code).
#pragma once

struct SDL_Renderer;
struct SDL_Window;
struct ImDrawData;

namespace Engine::detail {

bool ImGuiSdlRendererInit(SDL_Renderer* renderer);
void ImGuiSdlRendererShutdown();
void ImGuiSdlRendererRender(ImDrawData* data, SDL_Window* window);

}  // namespace Engine::detail
