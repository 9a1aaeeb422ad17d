// Drains SDL's event queue once a frame, for the windowed and the headless loop alike.
#pragma once

#include <functional>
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

private:
    Window* _window;
    std::vector<Handler> _handlers;
};

}  // namespace Engine
