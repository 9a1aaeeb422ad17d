// UITransition: the base of full-screen transitions played while one window replaces another.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/reactive/signal.h"
#include "engine/tasks/task.h"
#include "framework/utilities/mb_with_log.h"

namespace Engine {
class Canvas;
class CanvasGroup;
class CanvasRaycaster;
}  // namespace Engine

namespace Brimlet::Core::UI {

class UIWindow;
class UIPanel;

using TaskFactory = std::function<Engine::Task<>()>;

// A concrete transition fires CloseCurrentWindow and OpenNextWindow (at most once each) when
// the windows are to change, and runs the caller's task once. While it plays its own canvas is
// on and its raycaster takes every pointer.
class UITransition : public Utilities::MBWithLog {
    ENGINE_TYPE(Brimlet::Core::UI::UITransition, Utilities::MBWithLog)
public:
    Engine::Signal<> CloseCurrentWindow;
    Engine::Signal<> OpenNextWindow;

    Engine::Task<> PlayTransition(UIWindow* currentWindow, UIWindow* nextWindow,
                                  TaskFactory taskToAwait = nullptr);

    Engine::CanvasGroup* TransitionCG() const { return _canvasGroup.Get(); }

protected:
    UITransition() = default;

    virtual void BeforeStart() {}
    // Completes at once and fires nothing by default.
    virtual Engine::Task<> Transition(UIWindow* currentWindow, UIWindow* nextWindow,
                                      TaskFactory taskToAwait);

    // Shown window-dependent panels the next window does not bring (they will be hidden).
    std::vector<UIPanel*> GetClosingPanels() const;
    // Shown window-dependent panels the next window brings too (they stay).
    std::vector<UIPanel*> GetStayingPanels() const;
    // Registered panels the next window brings that are not shown as window-dependent ones.
    std::vector<UIPanel*> GetOpeningPanels() const;

    Engine::Ref<UIWindow> _currentWindow;
    Engine::Ref<UIWindow> _nextWindow;
    Engine::Ref<Engine::Canvas> _canvas;
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    Engine::Ref<Engine::CanvasRaycaster> _graphicRaycaster;

    void Awake() final;
    void OnEnable() final {}
    void OnDisable() final {}
    void OnDestroy() final {}

private:
    void SetPlaying(bool playing);
};

}  // namespace Brimlet::Core::UI
