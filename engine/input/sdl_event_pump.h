// Drains SDL's event queue once a frame, for the windowed and the headless loop alike.
#pragma once

#include <functional>
#include <utility>
#include <vector>

union SDL_Event;

namespace Engine {

class Window;

class SdlEventPump {
public:
    // Sees every event before the game does; returning true keeps it from Input (a panel that
    // has the pointer). Handlers run in the order added.
    using Handler = std::function<bool(const SDL_Event&)>;

    // `window` (may be null) rereads its size when SDL reports a resize.
    explicit SdlEventPump(Window* window) : _window(window) {}
    void AddHandler(Handler handler) { _handlers.push_back(std::move(handler)); }

    // Starts the input frame, then handles every queued event: quit, going to the background
    // and back, resizes, the handlers, and last the pointer and touch state of Input.
    void Pump();

    // Sleeps until an event is queued or `milliseconds` have passed; the event stays queued.
    static void WaitForEvent(int milliseconds);

    // True once after the window showed again, was exposed or changed size since the last
    // call: what it shows may be gone, so the next frame must be drawn whatever it holds.
    bool TakeRedrawRequest() { return std::exchange(_redrawOwed, false); }

private:
    Window* _window;
    bool _redrawOwed = false;
    std::vector<Handler> _handlers;
};

}  // namespace Engine
