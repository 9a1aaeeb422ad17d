// EventSystem: hit testing and the order of pointer events.
#include "engine/input/event_system.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/pointer_event_dispatcher.h"
#include "engine/input/pointer_raycaster.h"
#include "engine/render/screen.h"

namespace Engine {
namespace {

// Turns the frame's touches or mouse buttons into events on scene objects. Tick runs Process once
// per frame; it hands each pointer to ProcessPointer, which hit-tests through RaycastAll, stores
// the best hit in the pointer's record and then picks Press, DragStep or Release beside
// UpdateHover. The records in _pointers carry press, drag and hover state from one frame to the
// next. Input must already hold the new frame's state when Process runs, since its phases and
// button edges are read as they stand.
constexpr float kDefaultDragThresholdPoints = 10.0f;
constexpr double kDoubleClickSeconds = 0.3;

std::vector<EventSystem*>& Registry() {
    static std::vector<EventSystem*> systems;
    return systems;
}

GameObject* ParentOf(const GameObject& object) {
    Transform* parent = object.Parent();
    return parent != nullptr ? &parent->GetGameObject() : nullptr;
}

// A dispatcher that is disabled or sits on an inactive object counts as absent, so HandlerFor
// walks on to the parent and Send drops the event.
PointerEventDispatcher* ActiveDispatcher(GameObject* object) {
    if (object == nullptr || !object->ActiveInHierarchy()) {
        return nullptr;
    }
    PointerEventDispatcher* dispatcher = object->GetComponent<PointerEventDispatcher>();
    return dispatcher != nullptr && dispatcher->IsActiveAndEnabled() ? dispatcher : nullptr;
}

// The nearest object, from `hit` up its parents, with a dispatcher.
GameObject* HandlerFor(GameObject* hit) {
    for (GameObject* go = hit; go != nullptr; go = ParentOf(*go)) {
        if (ActiveDispatcher(go) != nullptr) {
            return go;
        }
    }
    return nullptr;
}

void Send(GameObject* target, PointerEventKind kind, PointerEventData& data) {
    if (PointerEventDispatcher* dispatcher = ActiveDispatcher(target)) {
        dispatcher->Execute(kind, data);
    }
}

}  // namespace

void EventSystem::FrameNode::Tick() {
    // Queued again before Process, so that an Unlink made by OnDisable during the pass still takes
    // effect; queued afterwards, a system just disabled would go on ticking.
    PlayerLoop::Enqueue(LoopTiming::FrameStart, *this);
    _owner.Process();
}

EventSystem::EventSystem() : _node(*this) {}

EventSystem::~EventSystem() {
    std::erase(Registry(), this);
}

EventSystem* EventSystem::Current() {
    return Registry().empty() ? nullptr : Registry().back();
}

void EventSystem::OnEnable() {
    Registry().push_back(this);
    PlayerLoop::Enqueue(LoopTiming::FrameStart, _node);
}

void EventSystem::OnDisable() {
    _node.Unlink();
    std::erase(Registry(), this);
    // At exit nothing is released: the scene goes down in no set order, and a handler of the
    // release may reach collaborators that are already gone.
    if (!Application::IsQuitting()) {
        for (auto& [id, state] : _pointers) {
            EndPointer(state);
        }
    }
    _pointers.clear();
}

// A negative setting selects the default, which is 20 pixels at a pixel scale of 2. Zero is a real
// setting: a held pointer then starts its drag without moving.
float EventSystem::DragThreshold() const {
    return _dragThreshold >= 0.0f ? _dragThreshold
                                  : kDefaultDragThresholdPoints * Screen::PixelScale();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it != _pointers.end() && it->second.Data.PointerCurrentRaycast.IsValid();
}

const PointerEventData* EventSystem::PointerData(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it != _pointers.end() ? &it->second.Data : nullptr;
}

void EventSystem::RaycastAll(glm::vec2 screenPosition, std::vector<RaycastResult>& results) const {
    results.clear();
    for (const PointerRaycaster* raycaster : PointerRaycaster::AllEnabled()) {
        // Hits from this index on came from this raycaster; they are stamped with it because the
        // sort below reads the priority through Module.
        const size_t first = results.size();
        raycaster->Raycast(screenPosition, results);
        for (size_t i = first; i < results.size(); ++i) {
            results[i].Module = raycaster;
        }
    }
    std::stable_sort(results.begin(), results.end(),
                     [](const RaycastResult& a, const RaycastResult& b) {
                         const int pa = a.Module != nullptr ? a.Module->Priority() : 0;
                         const int pb = b.Module != nullptr ? b.Module->Priority() : 0;
                         // Compared rather than subtracted: a priority may be INT_MIN, and a
                         // difference could overflow.
                         if (pa != pb) {
                             return pa > pb;
                         }
                         if (a.SortingLayer != b.SortingLayer) {
                             return a.SortingLayer > b.SortingLayer;
                         }
                         if (a.SortingOrder != b.SortingOrder) {
                             return a.SortingOrder > b.SortingOrder;
                         }
                         return a.Distance < b.Distance;
                     });
}

void EventSystem::Process() {
    for (auto& [id, state] : _pointers) {
        state.Seen = false;
    }
    const int touches = Input::TouchCount();
    for (int i = 0; i < touches; ++i) {
        const Touch touch = Input::GetTouch(i);
        const bool released =
            touch.Phase == TouchPhase::Ended || touch.Phase == TouchPhase::Canceled;
        ProcessPointer(touch.FingerId, PointerButton::Left, touch.Position,
                       touch.Phase == TouchPhase::Began, released, true, true);
    }
    // Any listed touch, even one that has just ended, silences the mouse; the mouse's records then
    // stay unseen and the sweep below closes them.
    if (touches == 0) {
        const glm::vec2 mouse = Input::MousePosition();
        const PointerButton buttons[] = {PointerButton::Left, PointerButton::Right,
                                         PointerButton::Middle};
        for (PointerButton button : buttons) {
            const auto mb = static_cast<MouseButton>(button);
            const int id = -1 - static_cast<int>(button);
            const bool active = Input::GetMouseButton(mb) || Input::GetMouseButtonUp(mb);
            // The left button's record also carries the hover of the mouse.
            const bool hover = button == PointerButton::Left && Input::MousePresent();
            // An existing record gets another pass even with nothing active: a mouse that has left
            // the window needs it to send its exits.
            if (active || hover || _pointers.contains(id)) {
                ProcessPointer(id, button, mouse, Input::GetMouseButtonDown(mb),
                               Input::GetMouseButtonUp(mb), hover, false);
            }
        }
    }
    // Pointers that vanished without a release (input reset, multi-touch switched off).
    for (auto it = _pointers.begin(); it != _pointers.end();) {
        if (!it->second.Seen) {
            EndPointer(it->second);
            it = _pointers.erase(it);
        } else {
            ++it;
        }
    }
}

void EventSystem::ProcessPointer(int id, PointerButton button, glm::vec2 position, bool pressed,
                                 bool released, bool hover, bool touch) {
    auto [it, added] = _pointers.try_emplace(id);
    PointerState& state = it->second;
    PointerEventData& data = state.Data;
    state.Seen = true;
    state.Touch = touch;
    data.PointerId = id;
    data.Button = button;
    // A new record has no earlier position, and measuring from its default (0, 0) would report a
    // jump across the screen.
    data.Delta = added ? glm::vec2(0.0f) : position - data.Position;
    data.Position = position;

    RaycastAll(position, _hits);
    data.PointerCurrentRaycast = _hits.empty() ? RaycastResult{} : _hits.front();
    GameObject* hit = data.PointerCurrentRaycast.Object.Get();

    if (pressed) {
        if (hover) {
            UpdateHover(state, hit);
        }
        Press(state, hit);
    } else if (released) {
        // Release goes first, so the pressed object gets its up and click before any exit.
        Release(state, hit);
        if (touch) {
            UpdateHover(state, nullptr);
            // Both state and data refer into the erased node, so nothing may use them after this.
            _pointers.erase(it);
            return;
        }
        UpdateHover(state, hover ? hit : nullptr);
    } else {
        UpdateHover(state, hover ? hit : nullptr);
        DragStep(state);
    }
    if (!touch && !hover && !data.PointerPress && !data.PointerDrag && state.Hovered.empty()) {
        _pointers.erase(it);  // an idle right or middle button needs no record
    }
}

void EventSystem::Press(PointerState& state, GameObject* hit) {
    PointerEventData& data = state.Data;
    data.Reset();
    data.EligibleForClick = true;
    data.Dragging = false;
    data.PressPosition = data.Position;
    data.PointerPressRaycast = data.PointerCurrentRaycast;
    GameObject* target = HandlerFor(hit);
    const double now = Time::RealtimeSinceStartup();
    // Presses on one handler at 1.00 s and 1.25 s count 1, then 2; another at 1.60 s starts again
    // at 1, as the gap of 0.35 s is too long. The history lives in the pointer's record and goes
    // when that is erased.
    if (target != nullptr && target == state.LastPressTarget.Get() &&
        now - state.LastPressTime < kDoubleClickSeconds) {
        ++data.ClickCount;
    } else {
        data.ClickCount = 1;
    }
    state.LastPressTime = now;
    state.LastPressTarget = target;
    data.PointerPress = target;
    data.RawPointerPress = hit;
    data.PointerDrag = target;
    Send(target, PointerEventKind::PointerDown, data);
    // Read back from the record, because the PointerDown handler has just run and may have
    // destroyed the object.
    Send(data.PointerDrag.Get(), PointerEventKind::InitializePotentialDrag, data);
}

void EventSystem::DragStep(PointerState& state) {
    PointerEventData& data = state.Data;
    GameObject* dragged = data.PointerDrag.Get();
    if (dragged == nullptr) {
        return;
    }
    // Measured from the press point, not from the last frame, so slow movement adds up. With a
    // threshold of 10, a press at (100, 100) becomes a drag at (106, 108), and the Drag below
    // follows BeginDrag in the same frame if the pointer moved in it.
    if (!data.Dragging && glm::length(data.Position - data.PressPosition) >= DragThreshold()) {
        // A drag is not a tap: the release that ends it will not click.
        data.Dragging = true;
        data.EligibleForClick = false;
        Send(dragged, PointerEventKind::BeginDrag, data);
    }
    if (data.Dragging && data.IsPointerMoving()) {
        Send(data.PointerDrag.Get(), PointerEventKind::Drag, data);
    }
}

// Sends up, click, drop and end drag in that order, and clears the record last so that handlers
// still see the press. With a null hit, as EndPointer passes, nothing lies under the pointer, so
// only up and end drag can go out.
void EventSystem::Release(PointerState& state, GameObject* hit) {
    PointerEventData& data = state.Data;
    GameObject* under = HandlerFor(hit);
    GameObject* pressed = data.PointerPress.Get();
    if (pressed != nullptr) {
        Send(pressed, PointerEventKind::PointerUp, data);
        if (pressed == under && data.EligibleForClick) {
            Send(pressed, PointerEventKind::PointerClick, data);
        }
    }
    if (data.Dragging) {
        Send(under, PointerEventKind::Drop, data);
        Send(data.PointerDrag.Get(), PointerEventKind::EndDrag, data);
    }
    data.EligibleForClick = false;
    data.Dragging = false;
    data.PointerPress = nullptr;
    data.RawPointerPress = nullptr;
    data.PointerDrag = nullptr;
}

// Moves the entered chain to the one above `hit`, touching only what differs. With button, panel,
// canvas entered and a label of the same panel hit, the panel is the common object: the button
// exits, the label enters, and the list becomes label, panel, canvas. A null hit has no common
// object, so everything exits.
void EventSystem::UpdateHover(PointerState& state, GameObject* hit) {
    PointerEventData& data = state.Data;
    std::erase_if(state.Hovered, [](const Ref<GameObject>& r) { return !r.IsAlive(); });
    // Both sides are also null when the entered object was destroyed and nothing is hit now; its
    // parents may still be listed, and they must get their exits before this can return early.
    if (hit == data.PointerEnter.Get() && (hit != nullptr || state.Hovered.empty())) {
        return;
    }
    const auto hovered = [&state](const GameObject* go) {
        return std::any_of(state.Hovered.begin(), state.Hovered.end(),
                           [go](const Ref<GameObject>& r) { return r.Get() == go; });
    };
    // The deepest object both chains share stays entered.
    GameObject* common = nullptr;
    for (GameObject* go = hit; go != nullptr && common == nullptr; go = ParentOf(*go)) {
        if (hovered(go)) {
            common = go;
        }
    }
    while (!state.Hovered.empty() && state.Hovered.front().Get() != common) {
        GameObject* leaving = state.Hovered.front().Get();
        state.Hovered.erase(state.Hovered.begin());
        Send(leaving, PointerEventKind::PointerExit, data);
    }
    // Set after the exits, so their handlers still find the object being left in PointerEnter.
    data.PointerEnter = hit;
    size_t insertAt = 0;
    for (GameObject* go = hit; go != nullptr && go != common; go = ParentOf(*go)) {
        state.Hovered.insert(state.Hovered.begin() + static_cast<std::ptrdiff_t>(insertAt++),
                             Ref<GameObject>(go));
        Send(go, PointerEventKind::PointerEnter, data);
    }
}

void EventSystem::EndPointer(PointerState& state) {
    // Dragging is tested as well, because the pressed object may have been destroyed in mid-drag
    // and the drag state still has to be cleared.
    if (state.Data.PointerPress || state.Data.Dragging) {
        Release(state, nullptr);
    }
    UpdateHover(state, nullptr);
}

}  // namespace Engine
