// One frame of veltra, the same for the windowed and the headless loop: events, the step and,
// when someone looks, the picture.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/ambient_pace.h"
#include "engine/input/sdl_event_pump.h"

struct SDL_Rect;

namespace Engine {
class DebugPanel;
class Runtime;
class SceneDrawer;
class UIDrawer;
class View3D;
class Window;
namespace detail {
class DamageRegion;
struct PixelRect;
}  // namespace detail
}  // namespace Engine

namespace Veltra::App {

class Frame {
public:
    // Without a window nothing is ever drawn; play runs the same.
    Frame(Engine::Runtime& runtime, Engine::Window* window, bool devPanel);
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // Extension points. Event handlers see SDL events before Input; hooks run around the
    // runtime step, in the order added (a scenario's pointer input goes before the step).
    Engine::SdlEventPump& Events() { return _events; }
    void AddBeforeStep(std::function<void()> hook) { _beforeStep.push_back(std::move(hook)); }
    void AddAfterStep(std::function<void()> hook) { _afterStep.push_back(std::move(hook)); }

    // Everything that affects play: events, hooks, the runtime step (UI layout and raycasts
    // happen there). Draws nothing.
    void Play();
    // Draws the scene, the UI and the panel into the back buffer; false when nothing was drawn:
    // no window, or, skipping unchanged frames, the picture would be the one presented last.
    // `exact` for a frame that is kept (a screenshot): nothing shown from an older picture, and
    // always drawn.
    bool Draw(bool exact = false);
    // Windowed: a frame that draws just what the screen shows is neither drawn nor presented,
    // and on a window that shows parts of its surface, only what changed is drawn (clipped to
    // it) and shown. Headless frames are drawn whole whenever asked.
    void SkipUnchangedFrames(bool skip) { _skipUnchanged = skip; }
    // Windowed: frames come at a lower rate once nobody has touched for a while (AmbientPace).
    void PaceAmbientMotion(bool pace) { _paceAmbient = pace; }
    // Writes the drawn frame as a PNG; false, with a message, on failure.
    bool Screenshot(const std::string& path) const;
    // Shows the drawn frame (a no-op offscreen but for the renderer's bookkeeping): only the
    // parts drawn again, when the frame was drawn in parts.
    void Present();

    bool CanDraw() const { return _window != nullptr; }
    // The 3-D layer, made on the first drawn frame that has a 3-D renderer; null before, and
    // when there is no GL (then Error3D() says why).
    Engine::View3D* View3D() const { return _view3d.get(); }
    const std::string& Error3D() const { return _error3d; }
    Engine::DebugPanel* Panel() const { return _panel.get(); }

private:
    void StartPanel();
    void Ensure3D();

    Engine::Runtime& _runtime;
    Engine::Window* _window;
    std::unique_ptr<Engine::SceneDrawer> _drawer;
    std::unique_ptr<Engine::UIDrawer> _uiDrawer;
    std::unique_ptr<Engine::View3D> _view3d;
    std::string _error3d;
    std::unique_ptr<Engine::DebugPanel> _panel;
    Engine::SdlEventPump _events;
    std::vector<std::function<void()>> _beforeStep;
    std::vector<std::function<void()>> _afterStep;
    // Draws only the damaged parts, when the window can show just those; false for a whole
    // frame. `drawn` is false when nothing needs drawing.
    bool DrawParts(bool& drawn);

    Engine::AmbientPace _pace;
    std::unique_ptr<Engine::detail::DamageRegion> _damage;
    std::vector<Engine::detail::PixelRect> _parts;  // drawn last, for Present; empty: whole
    std::vector<SDL_Rect> _rects;
    bool _paceAmbient = false;
    bool _skipUnchanged = false;
    bool _panelDrawn = false;  // the last drawn frame showed the panel
};

}  // namespace Veltra::App
