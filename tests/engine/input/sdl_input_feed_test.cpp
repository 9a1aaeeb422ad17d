// SDL events into Input: touches arrive once, the mouse events SDL makes up from them are
// dropped, and real mouse buttons and wheels come through, in pixels with y up; Escape and a
// phone's Back are the back key, once per press.
#include <SDL.h>

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input_feed.h"
#include "engine/render/screen.h"

namespace {

using namespace Engine;

// SDL gives finger positions as fractions of the window, from 0 to 1 with y down, not in pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Which tells a real mouse from one SDL makes up: the latter carries SDL_TOUCH_MOUSEID. Positions
// are whole pixels from the top left. Although this function shares its name, MouseButton::Left in
// the tests still finds the engine's type, as functions are passed over in front of "::".
SDL_Event MouseButton(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Wheel(Uint32 which, float notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = which;
    e.wheel.preciseY = notches;
    // The cast drops the fraction, so half a notch would give 0 here and 0.5 in preciseY.
    e.wheel.y = static_cast<Sint32>(notches);
    return e;
}

// Input and Screen are reached through static calls and outlive a test, so Input is reset on both
// sides. The runtime is a member and so already exists when the constructor body runs, and still
// exists during the reset in the destructor.
struct SdlInputFeed : ::testing::Test {
    SdlInputFeed() {
        Screen::Set(540, 960);
        Input::Reset();
    }
    ~SdlInputFeed() override { Input::Reset(); }
    Runtime runtime;
};

TEST_F(SdlInputFeed, ATouchArrivesOnceAndTheMouseSdlMakesUpFromItIsDropped) {
    Input::BeginFrame();
    FeedSdlEvent(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f));
    // The made-up press is at the same spot as the finger, as SDL would send it: a quarter of 540
    // is 135 and a quarter of 960 is 240.
    FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 135, 240));
    FeedSdlEvent(Wheel(SDL_TOUCH_MOUSEID, 1.0f));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).Position.x, 135.0f);
    // The finger is 240 below the top, which is 960 - 240 = 720 with y up.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).Position.y, 720.0f);
    EXPECT_FALSE(Input::GetMouseButton(MouseButton::Left));
    EXPECT_EQ(Input::MouseScrollDelta().y, 0.0f);

    Input::BeginFrame();
    FeedSdlEvent(Finger(SDL_FINGERUP, 77, 0.25f, 0.25f));
    FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 135, 240));
    // The release has to be dropped as well, or a button that was never seen going down would be
    // reported as let go.
    EXPECT_FALSE(Input::GetMouseButtonUp(MouseButton::Left));
}

TEST_F(SdlInputFeed, ARealMouseButtonAndWheelComeThrough) {
    Input::BeginFrame();
    FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 0, 100, 60));
    FeedSdlEvent(Wheel(0, -2.0f));
    EXPECT_TRUE(Input::GetMouseButtonDown(MouseButton::Left));
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::MouseScrollDelta().y, -2.0f);
    // A mouse position names a pixel row, so row 0 turns into 959 and row 60 into 899. The touch
    // above is a fraction of the height and is turned over without the 1.
    EXPECT_FLOAT_EQ(Input::MousePosition().y, 960.0f - 1.0f - 60.0f);
}

TEST_F(SdlInputFeed, EscapeAndBackPressTheBackKeyForOneFrameAndOtherKeysDoNot) {
    // Only the first key-down counts: a held key sends further key-downs with repeat set, and
    // these must not go back again and again.
    const struct {
        const char* Name;
        SDL_Keycode Key;
        Uint32 Type;
        Uint8 Repeat;
        bool Back;
    } cases[] = {
        {"escape", SDLK_ESCAPE, SDL_KEYDOWN, 0, true},
        {"a phone's back", SDLK_AC_BACK, SDL_KEYDOWN, 0, true},
        {"escape held: repeats", SDLK_ESCAPE, SDL_KEYDOWN, 1, false},
        {"escape let go", SDLK_ESCAPE, SDL_KEYUP, 0, false},
        {"another key", SDLK_SPACE, SDL_KEYDOWN, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starting a frame clears the press left by the case before, and the second call below
        // shows that a press lasts for one frame only.
        Input::BeginFrame();
        SDL_Event e{};
        e.type = c.Type;
        e.key.repeat = c.Repeat;
        e.key.keysym.sym = c.Key;
        FeedSdlEvent(e);
        EXPECT_EQ(Input::GetBackKeyDown(), c.Back);
        Input::BeginFrame();
        EXPECT_FALSE(Input::GetBackKeyDown()) << "the next frame";
    }
}

}  // namespace
