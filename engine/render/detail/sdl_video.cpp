// Reference-counted SDL start-up.
#include "engine/render/detail/sdl_video.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace Engine::detail {
namespace {
int g_users = 0;
}

bool AcquireSdlVideo(bool headless, std::string* error) {
    if (g_users > 0) {
        ++g_users;
        return true;
    }
    if (headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        // Draw straight into the offscreen framebuffer; presenting it through a GPU context
        // would load the system's GL stack for nothing.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // Touches arrive as touches; the mouse stays a mouse.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error != nullptr) {
            *error = SDL_GetError();
        }
        return false;
    }
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        if (error != nullptr) {
            *error = TTF_GetError();
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    g_users = 1;
    return true;
}

void ReleaseSdlVideo() {
    if (g_users == 0 || --g_users > 0) {
        return;
    }
    TTF_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();
}

}  // namespace Engine::detail
