// UITransition: the frame around a concrete transition and the panel lists it works with.
#include "framework/core/ui/ui_transition.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_raycaster.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "framework/core/ui/ui_panel.h"
#include "framework/core/ui/ui_window.h"

namespace Brimlet::Core::UI {
namespace {

using Manager::UIManager;

// Frames a concrete transition with setup and teardown, and sorts panels into closing, staying and
// opening ones for it. PlayTransition stores both windows before it calls the overridable
// Transition, and the panel queries compare the stored next window with the manager's shown panels
// at the moment of the call. A concrete transition should therefore read the lists before it fires
// its signals, as the manager's handlers change what is shown.
bool Brings(const UIWindow* window, const UIPanel& panel) {
    if (window == nullptr) {
        return false;
    }
    const UIEntityType type = UIEntityType::OfInstance(panel);
    const auto& panels = window->AccompanyingPanels();
    return std::find(panels.begin(), panels.end(), type) != panels.end();
}

// Gives a separate list, which is empty when no manager is registered.
std::vector<UIPanel*> ShownWindowDependent() {
    std::vector<UIPanel*> out;
    if (const UIManager* manager = ManagersCore::Managers::Resolve<UIManager>()) {
        for (UIPanel* panel : manager->ShowedPanels()) {
            if (IsWindowDependent(*panel)) {
                out.push_back(panel);
            }
        }
    }
    return out;
}

}  // namespace

void UITransition::Awake() {
    Engine::GameObject& object = GetGameObject();
    _canvas = object.GetComponent<Engine::Canvas>();
    _canvasGroup = object.GetComponent<Engine::CanvasGroup>();
    _graphicRaycaster = object.GetComponent<Engine::CanvasRaycaster>();
}

// The canvas and the raycaster are checked separately, so a transition that lacks either can still
// play.
void UITransition::SetPlaying(bool playing) {
    if (Engine::Canvas* canvas = _canvas.Get()) {
        canvas->SetEnabled(playing);
    }
    if (Engine::CanvasRaycaster* raycaster = _graphicRaycaster.Get()) {
        raycaster->SetEnabled(playing);
    }
}

Engine::Task<> UITransition::PlayTransition(UIWindow* currentWindow, UIWindow* nextWindow,
                                            TaskFactory taskToAwait) {
    // Runs before the canvas is switched on, which lets a derived class set its starting look
    // unseen.
    BeforeStart();
    SetPlaying(true);
    // Must be set before Transition runs, because the panel queries read _nextWindow. Both
    // references stay set after the play.
    _currentWindow = currentWindow;
    _nextWindow = nextWindow;
    // Calling an empty std::function throws, so a task that is already complete stands in and
    // Transition can call it without a check.
    if (!taskToAwait) {
        taskToAwait = [] { return Engine::CompletedTask(); };
    }
    co_await Transition(currentWindow, nextWindow, std::move(taskToAwait));
    SetPlaying(false);
}

Engine::Task<> UITransition::Transition(UIWindow*, UIWindow*, TaskFactory) {
    co_return;
}

// With window-dependent A and B shown and a next window that lists B and C, A is closing, B is
// staying and a registered C is opening. Without a next window, every shown window-dependent panel
// counts as closing.
std::vector<UIPanel*> UITransition::GetClosingPanels() const {
    std::vector<UIPanel*> out;
    for (UIPanel* panel : ShownWindowDependent()) {
        if (!Brings(_nextWindow.Get(), *panel)) {
            out.push_back(panel);
        }
    }
    return out;
}

std::vector<UIPanel*> UITransition::GetStayingPanels() const {
    std::vector<UIPanel*> out;
    for (UIPanel* panel : ShownWindowDependent()) {
        if (Brings(_nextWindow.Get(), *panel)) {
            out.push_back(panel);
        }
    }
    return out;
}

// Walks the next window's list, so the result follows that order, and types with no registered
// panel are left out rather than waited for.
std::vector<UIPanel*> UITransition::GetOpeningPanels() const {
    std::vector<UIPanel*> out;
    const UIManager* manager = ManagersCore::Managers::Resolve<UIManager>();
    const UIWindow* next = _nextWindow.Get();
    if (manager == nullptr || next == nullptr) {
        return out;
    }
    const std::vector<UIPanel*> shown = ShownWindowDependent();
    for (const UIEntityType& type : next->AccompanyingPanels()) {
        auto* panel = dynamic_cast<UIPanel*>(manager->ResolveUIEntity(type));
        if (panel != nullptr && std::find(shown.begin(), shown.end(), panel) == shown.end()) {
            out.push_back(panel);
        }
    }
    return out;
}

}  // namespace Brimlet::Core::UI
