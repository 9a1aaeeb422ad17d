// SDL event translation.
#include "engine/input/sdl_input_feed.h"

#include <SDL.h>

#include "engine/input/input.h"
#include "engine/render/screen.h"

namespace Engine {
namespace {

// Window points, origin top left, to drawable pixels, origin bottom left.
glm::vec2 FromWindow(int x, int y) {
    // Mouse positions come in window points, while Screen::Height is in pixels, so y is scaled
    // before it is flipped.
    const float scale = Screen::PixelScale();
    // With a scale of 2 and a height of 600, y = 0 gives 599, the top pixel row, and y = 100 gives
    // 399.
    return {static_cast<float>(x) * scale,
            static_cast<float>(Screen::Height()) - 1.0f - static_cast<float>(y) * scale};
}

// Touch coordinates are fractions of the window.
glm::vec2 FromTouch(float x, float y) {
    // Only y is flipped: 0.25 down a screen 1000 pixels high gives 750.
    return {x * static_cast<float>(Screen::Width()),
            (1.0f - y) * static_cast<float>(Screen::Height())};
}

// `out` is written only when the result is true, so callers must check the result before reading
// it.
bool ToButton(Uint8 sdl, MouseButton& out) {
    switch (sdl) {
        case SDL_BUTTON_LEFT:
            out = MouseButton::Left;
            return true;
        case SDL_BUTTON_RIGHT:
            out = MouseButton::Right;
            return true;
        case SDL_BUTTON_MIDDLE:
            out = MouseButton::Middle;
            return true;
        default:
            return false;
    }
}

}  // namespace

bool FeedSdlEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            // SDL can also report a finger as a mouse with this id; passing that on would count
            // one finger as both a touch and the mouse.
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                Input::FeedMouseMove(FromWindow(event.motion.x, event.motion.y));
            }
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            MouseButton button;
            // The && order matters: `button` starts uninitialized and is read only after ToButton
            // has set it. Other buttons are dropped, yet still return true.
            if (event.button.which != SDL_TOUCH_MOUSEID && ToButton(event.button.button, button)) {
                Input::FeedMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN,
                                       FromWindow(event.button.x, event.button.y));
            }
            return true;
        }
        case SDL_MOUSEWHEEL:
            if (event.wheel.which != SDL_TOUCH_MOUSEID) {
                // The precise values keep the fractions of a step that smooth wheels and trackpads
                // send.
                Input::FeedMouseScroll({event.wheel.preciseX, event.wheel.preciseY});
            }
            return true;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
                Input::FeedMouseLeave();
            }
            return false;
        case SDL_KEYDOWN:
            // Key repeats are skipped, so holding the key down gives one back press rather than
            // one in every frame that brings a repeat.
            if (event.key.repeat == 0 &&
                (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)) {
                Input::FeedBackKey();
                return true;
            }
            return false;
        case SDL_FINGERDOWN:
            // The device's id is passed on unchanged; Input assigns the small FingerId itself.
            Input::FeedTouchDown(event.tfinger.fingerId,
                                 FromTouch(event.tfinger.x, event.tfinger.y));
            return true;
        case SDL_FINGERMOTION:
            Input::FeedTouchMove(event.tfinger.fingerId,
                                 FromTouch(event.tfinger.x, event.tfinger.y));
            return true;
        case SDL_FINGERUP:
            // `canceled` keeps its default of false, so a lifted finger is reported as Ended.
            Input::FeedTouchUp(event.tfinger.fingerId, FromTouch(event.tfinger.x, event.tfinger.y));
            return true;
        default:
            return false;
    }
}

}  // namespace Engine
