// The event pump: application events reach the runtime, handlers can keep pointer events from
// Input, and unclaimed pointer events reach Input.
#include "engine/input/sdl_event_pump.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/application.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/window.h"

namespace {
using namespace Engine;

// Pushes made-up events into SDL's own queue and lets the pump drain it, with a headless window
// and a runtime in place. An event goes to the added handlers first, and what they leave unclaimed
// ends up in Input, where the tests read it. A quit event shows up as a request on Application
// instead.
SDL_Event MouseDown(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

class SdlEventPumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions options;
        options.Width = 200;
        options.Height = 100;
        options.Headless = true;
        window = Window::Open(options);
        // A fatal failure here makes googletest skip the test body, which would otherwise use a
        // null window.
        ASSERT_NE(window, nullptr);
        Input::Reset();
    }
    void TearDown() override { Input::Reset(); }
    Runtime runtime;
    std::unique_ptr<Window> window;
};

TEST_F(SdlEventPumpTest, AClaimedPointerEventNeverReachesInputAndAnUnclaimedOneDoes) {
    SdlEventPump pump(window.get());
    bool claim = true;
    int seen = 0;
    pump.AddHandler([&](const SDL_Event& e) {
        seen += e.type == SDL_MOUSEBUTTONDOWN ? 1 : 0;
        // Returning true claims the event. The handler counts before it decides, so seen proves
        // that it was asked both times.
        return claim && e.type == SDL_MOUSEBUTTONDOWN;
    });
    SDL_Event down = MouseDown(10, 90);
    SDL_PushEvent(&down);
    pump.Pump();
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(Input::GetMouseButton(MouseButton::Left));

    claim = false;
    // SDL copies a pushed event into its queue, so the same variable can be pushed again.
    SDL_PushEvent(&down);
    pump.Pump();
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(Input::GetMouseButtonDown(MouseButton::Left));
    // Window (10, 90) is pixel (10, 9) with y up.
    EXPECT_FLOAT_EQ(Input::MousePosition().x, 10.0f);
    // The height is 100, so row 90 from the top is row 100 - 1 - 90 = 9 from the bottom.
    EXPECT_FLOAT_EQ(Input::MousePosition().y, 9.0f);
}

TEST_F(SdlEventPumpTest, AQuitEventStopsTheLoopAfterTheFrame) {
    SdlEventPump pump(window.get());
    EXPECT_FALSE(Application::QuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    pump.Pump();
    EXPECT_TRUE(Application::QuitRequested());
}

}  // namespace
