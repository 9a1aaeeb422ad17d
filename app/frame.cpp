// The frame shared by both loops.
#include "app/frame.h"

#include <SDL.h>

#include <cstdio>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/render/detail/damage_region.h"
#include "engine/render/scene_drawer.h"
#include "engine/render/window.h"
#include "engine/render3d/view3d.h"
#include "engine/services/debug_panel.h"
#include "engine/ui/ui_drawer.h"

namespace Veltra::App {

Frame::Frame(Engine::Runtime& runtime, Engine::Window* window, bool devPanel)
    : _runtime(runtime), _window(window), _events(window) {
    // First, so that input a panel claims counts as the player's too.
    _events.AddHandler([this](const SDL_Event& event) {
        _pace.Note(event, _runtime.GetClock().Now());
        return false;
    });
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

void Frame::Ensure3D() {
    // The 2-D game never has a 3-D renderer, so it never makes a GL context.
    if (_view3d != nullptr || !_error3d.empty() || !Engine::View3D::Needed()) {
        return;
    }
    _view3d = Engine::View3D::Create(&_error3d);
    if (_view3d == nullptr) {
        // Once: the game goes on with its 2-D layers.
        std::fprintf(stderr, "veltra: %s\n", _error3d.c_str());
        return;
    }
    _drawer->SetUnderlay(_view3d.get());
}

void Frame::Play() {
    _events.Pump();
    for (const auto& hook : _beforeStep) {
        hook();
    }
    if (_paceAmbient) {
        _runtime.SetFrameRateCeiling(_pace.Ceiling(_runtime.GetClock().Now()));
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
    Ensure3D();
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
    _parts.clear();
    if (_skipUnchanged && !exact && !panel && !_panelDrawn && !owed && _view3d == nullptr &&
        _window->PresentsRectangles()) {
        bool drawn = false;
        if (DrawParts(drawn)) {
            return drawn;
        }
    }
    if (_view3d != nullptr) {
        _view3d->Render(_window->PixelWidth(), _window->PixelHeight());
    }
    _drawer->Submit();
    _uiDrawer->Submit();
    if (panel) {
        _panel->Draw(Engine::Time::UnscaledDeltaTime());
    }
    _panelDrawn = panel;
    return true;
}

bool Frame::DrawParts(bool& drawn) {
    if (_damage == nullptr) {
        _damage = std::make_unique<Engine::detail::DamageRegion>();
    }
    _damage->Reset(_window->PixelWidth(), _window->PixelHeight());
    _drawer->AddDamage(*_damage);
    _uiDrawer->AddDamage(*_damage);
    if (_damage->Whole()) {
        return false;
    }
    // Changed, yet every pixel as it was (an item that draws nothing moved): nothing to draw,
    // and the drawers keep comparing with what the screen shows.
    drawn = !_damage->Empty();
    if (!drawn) {
        return true;
    }
    const std::vector<Engine::detail::PixelRect>& parts = _damage->Rects();
    _parts.assign(parts.begin(), parts.end());
    while (_drawer->HoldTextured(_parts) || _uiDrawer->HoldScaled(_parts)) {
    }
    if (!Engine::detail::DamageRegion::SmallerThanWhole(_parts, _window->PixelWidth(),
                                                        _window->PixelHeight())) {
        _parts.clear();
        return false;
    }
    _drawer->SubmitParts(_parts);
    _uiDrawer->SubmitParts(_parts);
    return true;
}

bool Frame::Screenshot(const std::string& path) const {
    std::string error;
    // A 3-D scene's picture without its 3-D layer would be a lie.
    if (_window != nullptr && !_error3d.empty() && Engine::View3D::Needed()) {
        std::fprintf(stderr, "veltra: cannot write the screenshot '%s': %s\n", path.c_str(),
                     _error3d.c_str());
        return false;
    }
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
    if (_window == nullptr) {
        return;
    }
    if (_parts.empty()) {
        _window->Present();
        return;
    }
    _rects.clear();
    for (const Engine::detail::PixelRect& p : _parts) {
        _rects.push_back({p.X0, p.Y0, p.Width(), p.Height()});
    }
    _window->Present(_rects);
}

}  // namespace Veltra::App
