// ImGui on SDL_RenderGeometryRaw.
#include "engine/services/detail/imgui_sdl_renderer.h"

#include <SDL.h>
#include <imgui.h>

namespace Engine::detail {
namespace {
// Turns ImGui's draw lists into textured triangles on an SDL renderer. Init stores the renderer
// and uploads the font atlas as a texture, Render walks the lists with that renderer, and Shutdown
// frees the texture and clears both pointers. These two globals are the only shared state, so one
// renderer is served at a time. Init and Shutdown need a live ImGui context, and Shutdown has to
// run before the SDL renderer is destroyed, because that frees its textures too.
SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_font = nullptr;
}  // namespace

bool ImGuiSdlRendererInit(SDL_Renderer* renderer) {
    g_renderer = renderer;
    ImGuiIO& io = ImGui::GetIO();
    io.BackendRendererName = "veltra_sdl_renderer";
    // Tells ImGui that Render honours cmd.VtxOffset, so one list may hold more than 65,536
    // vertices while its indices stay 16 bits wide.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    g_font = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width,
                               height);
    if (g_font == nullptr) {
        return false;
    }
    // The last argument is the length of a row in bytes, at 4 bytes a pixel: 512 pixels make 2048.
    SDL_UpdateTexture(g_font, nullptr, pixels, width * 4);
    SDL_SetTextureBlendMode(g_font, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(g_font, SDL_ScaleModeLinear);
    io.Fonts->SetTexID(static_cast<ImTextureID>(g_font));
    return true;
}

void ImGuiSdlRendererShutdown() {
    if (g_font != nullptr) {
        SDL_DestroyTexture(g_font);
        g_font = nullptr;
    }
    ImGui::GetIO().Fonts->SetTexID(nullptr);
    g_renderer = nullptr;
}

void ImGuiSdlRendererRender(ImDrawData* data, SDL_Window* window) {
    if (g_renderer == nullptr || data == nullptr) {
        return;
    }
    // ImGui works in window points; the renderer in drawable pixels.
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(g_renderer, &pw, &ph);
    SDL_GetWindowSize(window, &ww, &wh);
    // An 800 point window with 1600 pixels of output gives a scale of 2. A window size of 0 falls
    // back to 1 instead of dividing by zero.
    const float sx = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.0f;
    SDL_RenderSetScale(g_renderer, sx, sy);
    const ImVec2 origin = data->DisplayPos;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const ImDrawVert* vertices = list->VtxBuffer.Data;
        const ImDrawIdx* indices = list->IdxBuffer.Data;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback != nullptr) {
                cmd.UserCallback(list, &cmd);
                continue;
            }
            // ClipRect holds two corners, not a corner and a size: x 110 and z 150 make a width of
            // 40.
            const SDL_Rect clip{static_cast<int>(cmd.ClipRect.x - origin.x),
                                static_cast<int>(cmd.ClipRect.y - origin.y),
                                static_cast<int>(cmd.ClipRect.z - cmd.ClipRect.x),
                                static_cast<int>(cmd.ClipRect.w - cmd.ClipRect.y)};
            if (clip.w <= 0 || clip.h <= 0) {
                continue;
            }
            SDL_RenderSetClipRect(g_renderer, &clip);
            // Indices count from VtxOffset, so the base pointer moves and the vertex count shrinks
            // with it: 1000 vertices at offset 600 leave 400.
            const ImDrawVert* v = vertices + cmd.VtxOffset;
            SDL_RenderGeometryRaw(g_renderer, static_cast<SDL_Texture*>(cmd.GetTexID()), &v->pos.x,
                                  sizeof(ImDrawVert), reinterpret_cast<const SDL_Color*>(&v->col),
                                  sizeof(ImDrawVert), &v->uv.x, sizeof(ImDrawVert),
                                  list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset),
                                  indices + cmd.IdxOffset, static_cast<int>(cmd.ElemCount),
                                  sizeof(ImDrawIdx));
        }
    }
    // Clip and scale are renderer state that would otherwise carry over to whatever is drawn next.
    SDL_RenderSetClipRect(g_renderer, nullptr);
    SDL_RenderSetScale(g_renderer, 1.0f, 1.0f);
}

}  // namespace Engine::detail
