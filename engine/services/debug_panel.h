// DebugPanel: the developer panel over the game (Dear ImGui on the SDL renderer): the pages of
// the registered options objects and the profiler overlay.
#pragma once

#include <memory>
#include <vector>

#include "engine/services/debug_options.h"
#include "engine/services/profiler_overlay.h"

union SDL_Event;

namespace Engine {

class Window;

class DebugPanel {
public:
    // The options registry works whether or not a panel runs.
    static void AddOptionContainer(std::shared_ptr<DebugOptionContainer> container);
    static void RemoveOptionContainer(const DebugOptionContainer& container);
    static const std::vector<std::shared_ptr<DebugOptionContainer>>& OptionContainers();

    // The running panel, or null when none was started.
    static DebugPanel* Current();
    // Asks whoever owns the window to start the panel (the game decides at start-up, the
    // executable owns the window); the owner polls it.
    static void RequestStart();
    static bool StartRequested();

    explicit DebugPanel(Window& window);
    ~DebugPanel();
    DebugPanel(const DebugPanel&) = delete;
    DebugPanel& operator=(const DebugPanel&) = delete;

    // F1 opens and closes the panel. True when the panel took the event (the key, or pointer
    // and keyboard events while it has them), so the game should not see it.
    bool HandleEvent(const SDL_Event& event);
    bool IsOpen() const { return _open; }
    void SetOpen(bool open) { _open = open; }
    ProfilerOverlay& Profiler() { return _profiler; }

    // Draws the panel and the overlay over the frame; call after the scene, before presenting.
    // `frameSeconds` is the real duration of the frame, for the profiler.
    void Draw(double frameSeconds);

private:
    void DrawPage(DebugOptionContainer& container);

    Window& _window;
    bool _open = false;
    ProfilerOverlay _profiler;
};

}  // namespace Engine
