// Idle detection from SDL's input events.
#include "engine/input/ambient_pace.h"

#include <SDL.h>

namespace Engine {

// Stamps the time of each listed input event, and Ceiling judges idleness from the stamp's age
// alone; other events leave it untouched.
void AmbientPace::Note(const SDL_Event& event, double now) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_MULTIGESTURE:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            _lastInput = now;
            break;
        default:
            break;
    }
}

int AmbientPace::Ceiling(double now) const {
    // The limit is inclusive: after input at 10.0, 12.9 gives 0 and 13.0 gives 30.
    return now - _lastInput >= kIdleSeconds ? kIdleFrameRate : 0;
}

}  // namespace Engine
