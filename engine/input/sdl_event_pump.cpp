// SDL event queue to the application, the window and Input.
#include "engine/input/sdl_event_pump.h"

#include <SDL.h>

#include "engine/core/application.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input_feed.h"
#include "engine/render/window.h"

namespace Engine {

// Drains SDL's queue for one frame, calling Input::BeginFrame first so that the previous frame's
// presses and ended touches are cleared before new events arrive. Each event first gets the pump's
// own response, such as quitting, pausing or noting an owed redraw. It then goes through the
// handlers until one claims it, and only an unclaimed event reaches FeedSdlEvent. A handler
// therefore cannot hold back a quit or a pause, only the input.
void SdlEventPump::Pump() {
    Input::BeginFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            Application::Quit();
        } else if (event.type == SDL_APP_WILLENTERBACKGROUND) {
            Runtime::Current().NotifyApplicationPause(true);
        } else if (event.type == SDL_APP_DIDENTERFOREGROUND) {
            Runtime::Current().NotifyApplicationPause(false);
        } else if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (_window != nullptr) {
                        _window->RefreshSize();
                    }
                    // Set even without a window, so TakeRedrawRequest reports the size change
                    // either way.
                    _redrawOwed = true;
                    break;
#ifdef __EMSCRIPTEN__
                // A browser tab that goes out of sight may never come back: it is the
                // application's pause, and the game saves.
                case SDL_WINDOWEVENT_HIDDEN:
                    Runtime::Current().NotifyApplicationPause(true);
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                    Runtime::Current().NotifyApplicationPause(false);
                    _redrawOwed = true;
                    break;
#else
                // Outside the browser a shown window only owes a redraw, through the cases below,
                // and does not end a pause.
                case SDL_WINDOWEVENT_SHOWN:
#endif
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    _redrawOwed = true;
                    break;
                default:
                    break;
            }
        }
        bool claimed = false;
        for (const Handler& handler : _handlers) {
            // The first handler to claim an event ends the loop, so those added later do not see
            // it.
            if (handler(event)) {
                claimed = true;
                break;
            }
        }
        if (!claimed) {
            FeedSdlEvent(event);
        }
    }
}

void SdlEventPump::WaitForEvent(int milliseconds) {
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

}  // namespace Engine
