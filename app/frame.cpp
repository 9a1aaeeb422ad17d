// The frame shared by both loops.
#include "app/frame.h"

#include <SDL.h>

#include <cstdio>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/render/scene_drawer.h"
#include "engine/render/window.h"
#include "engine/services/debug_panel.h"
#include "engine/ui/ui_drawer.h"

namespace Veltra::App {

Frame::Frame(Engine::Runtime& runtime, Engine::Window* window, bool devPanel)
    : _runtime(runtime), _window(window), _events(window) {
    if (window == nullptr) {
        return;
    }
    _drawer = std::make_unique<Engine::SceneDrawer>(*window);
    _uiDrawer = std::make_unique<Engine::UIDrawer>(*window);
    if (devPanel) {
        Engine::DebugPanel::RequestStart();
        StartPanel();
    }
}

void Frame::StartPanel() {
    _panel = std::make_unique<Engine::DebugPanel>(*_window);
    Engine::DebugPanel* panel = _panel.get();
    _events.AddHandler([panel](const SDL_Event& event) { return panel->HandleEvent(event); });
}

Frame::~Frame() = default;

void Frame::Play() {
    _events.Pump();
    for (const auto& hook : _beforeStep) {
        hook();
    }
    _runtime.Step();
    for (const auto& hook : _afterStep) {
        hook();
    }
    // The game asks for the panel at start-up when its configuration says so.
    if (_panel == nullptr && _window != nullptr && Engine::DebugPanel::StartRequested()) {
        StartPanel();
    }
}

bool Frame::Draw(bool exact) {
    if (_window == nullptr) {
        return false;
    }
    // Both halves lay out their frame (which affects nothing in play) before either draws.
    const bool sceneChanged = _drawer->Prepare(exact);
    const bool uiChanged = _uiDrawer->Prepare();
    const bool panel = _panel != nullptr && (_panel->IsOpen() || _panel->Profiler().IsActive());
    // A shown window asks for a redraw when what it showed may be gone (exposed, resized).
    const bool owed = _events.TakeRedrawRequest();
    if (_skipUnchanged && !exact && !sceneChanged && !uiChanged && !panel && !_panelDrawn &&
        !owed) {
        return false;
    }
    _drawer->Submit();
    _uiDrawer->Submit();
    if (panel) {
        _panel->Draw(Engine::Time::UnscaledDeltaTime());
    }
    _panelDrawn = panel;
    return true;
}

bool Frame::Screenshot(const std::string& path) const {
    std::string error;
    if (_window == nullptr || !_window->SaveScreenshot(path, &error)) {
        std::fprintf(stderr, "veltra: cannot write the screenshot '%s': %s\n", path.c_str(),
                     _window == nullptr ? "no renderer" : error.c_str());
        return false;
    }
    std::printf("Screenshot of frame %lld: %s\n",
                static_cast<long long>(Engine::Time::FrameCount()), path.c_str());
    return true;
}

void Frame::Present() {
    if (_window != nullptr) {
        _window->Present();
    }
}

}  // namespace Veltra::App
