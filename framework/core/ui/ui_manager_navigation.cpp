// UIManager: which window is current, which panels are shown, and the order of shows and hides.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/tasks/run_parallel.h"
#include "framework/core/ui/ui_manager.h"
#include "framework/core/ui/ui_panel.h"
#include "framework/core/ui/ui_window.h"

namespace Brimlet::Core::UI::Manager {
namespace {

// Keeps the window stack, the current-window reference and the list of shown panels in step while
// windows and panels come and go. Opening a window hides the current one, then the
// window-dependent panels the new one does not list, and pushes the new one on the stack; hiding
// the top window brings back the one below. The stack and the panel list are changed before the
// matching animation is awaited, so a call that arrives mid-animation sees the new state. Panel
// animations that go with a window change run in parallel and do not hold the window up.
bool Contains(const std::vector<UIPanel*>& panels, const UIPanel* panel) {
    return std::find(panels.begin(), panels.end(), panel) != panels.end();
}

bool Accompanies(const UIWindow& window, const UIPanel& panel) {
    const auto& types = window.AccompanyingPanels();
    return std::find(types.begin(), types.end(), UIEntityType::OfInstance(panel)) != types.end();
}

}  // namespace

// Returns a separate list in show order, because the callers start HidePanel on its entries and
// that erases from _showedPanels. With A, B and C shown, A and C window-dependent, and a next
// window that lists C, the result is just A.
std::vector<UIPanel*> UIManager::DroppedPanels(const UIWindow& next) const {
    std::vector<UIPanel*> dropped;
    for (UIPanel* panel : _showedPanels) {
        if (IsWindowDependent(*panel) && !Accompanies(next, *panel)) {
            dropped.push_back(panel);
        }
    }
    return dropped;
}

// A null entity fails both casts and the last test, so it is ignored without a log entry.
Engine::Task<> UIManager::ShowUIEntityInternal(UIEntity* uiEntity, bool withAnimation) {
    if (auto* window = dynamic_cast<UIWindow*>(uiEntity)) {
        co_await ShowWindow(window, withAnimation);
    } else if (auto* panel = dynamic_cast<UIPanel*>(uiEntity)) {
        co_await ShowPanel(panel, withAnimation);
    } else if (uiEntity != nullptr) {
        LogError("[" + uiEntity->GetGameObject().Name() + "] " +
                 std::string(UIEntityType::OfInstance(*uiEntity).Name) +
                 " is neither UIWindow nor UIPanel!");
    }
}

Engine::Task<> UIManager::HideUIEntityInternal(UIEntity* uiEntity, bool withAnimation) {
    if (auto* window = dynamic_cast<UIWindow*>(uiEntity)) {
        co_await HideWindow(window, withAnimation);
    } else if (auto* panel = dynamic_cast<UIPanel*>(uiEntity)) {
        co_await HidePanel(panel, withAnimation);
    } else if (uiEntity != nullptr) {
        LogError("[" + uiEntity->GetGameObject().Name() + "] " +
                 std::string(UIEntityType::OfInstance(*uiEntity).Name) +
                 " is neither UIWindow nor UIPanel!");
    }
}

// The window being replaced stays on the stack, since only its hide is played here; that is how
// HideWindow can return to it later.
Engine::Task<> UIManager::ShowWindow(UIWindow* window, bool withAnimation) {
    if (window == nullptr) {
        co_return;
    }
    // The old window's hide is awaited in full before panels are dropped and the next window
    // opens.
    if (UIWindow* current = _currentWindow.Value().Get()) {
        co_await HideWindowBase(current, withAnimation);
    }
    // Computed after the await, so panels shown or hidden during the old window's animation are
    // taken into account.
    std::vector<UIPanel*> dropped = DroppedPanels(*window);
    // Hides in reverse show order: the panel shown last goes first.
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) {
        Engine::RunParallel(HidePanel(*it, withAnimation), this);
    }
    co_await OpenWindowBase(window, true);
}

// Shared by ShowWindow and the transition path; neither the previous window nor the dropped panels
// are handled here, so the caller must deal with both.
Engine::Task<> UIManager::OpenWindowBase(UIWindow* window, bool withAnimation) {
    // A panel that is already shown is left alone by ShowPanel, and one not registered yet is
    // waited for without delaying the window.
    for (const UIEntityType& type : window->AccompanyingPanels()) {
        Engine::RunParallel(ShowPanel(type, withAnimation), this);
    }
    // The stack and _currentWindow change before the show is awaited, so the window can be hidden
    // or replaced while it is still animating in.
    _windowsStack.emplace_back(window);
    _currentWindow = Engine::Ref<UIWindow>(window);
    co_await window->ShowInternal(withAnimation);
}

// Leaves the stack and _currentWindow untouched: HideWindow pops beforehand, while ShowWindow and
// the transition path keep the entry.
Engine::Task<> UIManager::HideWindowBase(UIWindow* window, bool withAnimation) {
    co_await window->HideInternal(withAnimation);
}

// Only the top of the stack can be hidden. With A below B, hiding A logs a warning and changes
// nothing; hiding B pops it and shows A again.
Engine::Task<> UIManager::HideWindow(UIWindow* window, bool withAnimation) {
    // The empty test must come first, because back() on an empty vector is undefined.
    if (_windowsStack.empty() || _windowsStack.back().Get() != window) {
        LogWarning("Couldn't hide " +
                   std::string(window != nullptr ? UIEntityType::OfInstance(*window).Name
                                                 : std::string_view("null")) +
                   " window. It is not opened.");
        co_return;
    }
    // Popped before the await, so a repeated request during the animation no longer finds this
    // entry on top.
    _windowsStack.pop_back();
    co_await HideWindowBase(window, withAnimation);
    if (_windowsStack.empty()) {
        _currentWindow = Engine::Ref<UIWindow>();
        // There is no next window whose panel list could keep some of them, so all
        // window-dependent panels go.
        HideAllWindowDependentPanels();
        co_return;
    }
    // The window below becomes current again; it is already on the stack.
    UIWindow* below = _windowsStack.back().Get();
    if (below == nullptr) {
        co_return;
    }
    std::vector<UIPanel*> dropped = DroppedPanels(*below);
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) {
        Engine::RunParallel(HidePanel(*it, withAnimation), this);
    }
    for (const UIEntityType& type : below->AccompanyingPanels()) {
        Engine::RunParallel(ShowPanel(type, true), this);
    }
    // Set directly rather than through OpenWindowBase, which would push a second entry for a
    // window already on the stack.
    _currentWindow = Engine::Ref<UIWindow>(below);
    // Not awaited: the task ends once the window below has started to show.
    Engine::RunParallel(below->ShowInternal(true), this);
}

Engine::Task<> UIManager::HideCurrentWindow(bool withAnimation) {
    if (_windowsStack.empty()) {
        LogWarning("Nothing to hide. There is no open window.");
        co_return;
    }
    co_await HideWindow(_windowsStack.back().Get(), withAnimation);
}

// Tries an immediate lookup first and waits up to DEFAULT_TIMEOUT only when nothing is registered
// for the type. If the wait yields no panel, it ends silently.
Engine::Task<> UIManager::ShowPanel(UIEntityType panelType, bool withAnimation) {
    auto* panel = dynamic_cast<UIPanel*>(ResolveUIEntity(panelType));
    if (panel == nullptr) {
        if (ResolveUIEntity(panelType) != nullptr) {
            co_return;  // registered, but not a panel
        }
        panel = dynamic_cast<UIPanel*>(co_await ResolveUIEntityAsync(panelType, DEFAULT_TIMEOUT));
        if (panel == nullptr) {
            co_return;
        }
    }
    co_await ShowPanel(panel, withAnimation);
}

Engine::Task<> UIManager::ShowPanel(UIPanel* panel, bool withAnimation) {
    if (panel == nullptr || Contains(_showedPanels, panel)) {
        co_return;
    }
    // Recorded before the await, so a second show during the animation is ignored and a hide can
    // already find the panel.
    _showedPanels.push_back(panel);
    panel->GetTransform().SetAsLastSibling();
    co_await panel->ShowInternal(withAnimation);
}

Engine::Task<> UIManager::HidePanel(UIPanel* panel, bool withAnimation) {
    auto it = std::find(_showedPanels.begin(), _showedPanels.end(), panel);
    if (it == _showedPanels.end()) {
        co_return;
    }
    // Erased before the await, because the iterator may be invalid after it; the panel can also be
    // shown again while it is still animating out.
    _showedPanels.erase(it);
    co_await panel->HideInternal(withAnimation);
}

void UIManager::HideAllPanels() {
    // Each hide removes its panel at once, so walking from the end visits every one.
    for (size_t i = _showedPanels.size(); i-- > 0;) {
        // Starting a hide may lead to further panels being removed, which can leave the index past
        // the end.
        if (i < _showedPanels.size()) {
            Engine::RunParallel(HidePanel(_showedPanels[i], false), this);
        }
    }
}

// Collects first and hides afterwards, since HidePanel erases from the list that the first loop
// walks.
void UIManager::HideAllWindowDependentPanels() {
    std::vector<UIPanel*> dependent;
    for (UIPanel* panel : _showedPanels) {
        if (IsWindowDependent(*panel)) {
            dependent.push_back(panel);
        }
    }
    for (auto it = dependent.rbegin(); it != dependent.rend(); ++it) {
        Engine::RunParallel(HidePanel(*it, false), this);
    }
}

void UIManager::HideAllPanelsWhere(const std::function<bool(UIPanel*)>& test,
                                   const std::vector<UIPanel*>& exceptions) {
    // The test runs before the decrement, so an empty list ends the loop at once and the unsigned
    // index is never used after wrapping.
    for (size_t i = _showedPanels.size(); i-- > 0;) {
        if (i >= _showedPanels.size()) {
            continue;
        }
        UIPanel* panel = _showedPanels[i];
        // Exceptions are checked first, so the test is not called for them.
        if (!Contains(exceptions, panel) && test(panel)) {
            Engine::RunParallel(panel->Hide(true), this);
        }
    }
}

void UIManager::HideAllUI() {
    Engine::RunParallel(HideCurrentWindow(false), this);
    HideAllPanels();
}

}  // namespace Brimlet::Core::UI::Manager
