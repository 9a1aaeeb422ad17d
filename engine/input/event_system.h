// EventSystem: turns the pointers of Input into pointer events on scene objects.
#pragma once

#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/player_loop.h"
#include "engine/input/pointer_event_data.h"
#include "engine/input/pointer_event_kind.h"

namespace Engine {

// Once per frame, before any script runs, every pointer (each touch; the mouse when no finger
// is down) is hit-tested through the raycasters, and the nearest PointerEventDispatcher up the
// hit object's parents receives its events:
// - enter and exit as the pointer comes over and leaves objects (each object of the hit's
//   parent chain that has a dispatcher gets them), also while pressed;
// - press, then potential-drag, where the pointer goes down;
// - begin drag once a pressed pointer has moved the drag threshold from where it went down,
//   then a drag event every frame it moves;
// - on release: release to the pressed object, click if released over it with no drag in
//   between, drop to the object under the pointer and end drag if a drag ran;
// - a lifted finger then exits whatever it was over.
class EventSystem final : public Behaviour {
    ENGINE_TYPE(Engine::EventSystem, Behaviour)
public:
    // The most recently enabled event system, or null.
    static EventSystem* Current();

    // Pixels; by default 10 window points in pixels, so the same finger travel on any screen.
    float DragThreshold() const;
    void SetDragThreshold(float pixels) { _dragThreshold = pixels; }

    // Whether the pointer is over an object that the raycasters hit.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // The record of a pointer the system is tracking, or null.
    const PointerEventData* PointerData(int pointerId) const;

    // Hits at a screen position, best first.
    void RaycastAll(glm::vec2 screenPosition, std::vector<RaycastResult>& results) const;

    // One pass over the pointers. The player loop runs it at the start of every frame.
    void Process();

    EventSystem();
    ~EventSystem() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct PointerState {
        PointerEventData Data;
        std::vector<Ref<GameObject>> Hovered;  // the entered object and its parents, deepest first
        bool Touch = false;
        bool Seen = false;
        double LastPressTime = -1.0;
        Ref<GameObject> LastPressTarget;
    };
    class FrameNode final : public WaitNode {
    public:
        explicit FrameNode(EventSystem& owner) : _owner(owner) {}
        void Tick() override;

    private:
        EventSystem& _owner;
    };

    void ProcessPointer(int id, PointerButton button, glm::vec2 position, bool pressed,
                        bool released, bool hover, bool touch);
    void Press(PointerState& state, GameObject* hit);
    void Release(PointerState& state, GameObject* hit);
    void DragStep(PointerState& state);
    void UpdateHover(PointerState& state, GameObject* hit);
    void EndPointer(PointerState& state);

    std::map<int, PointerState> _pointers;
    float _dragThreshold = -1.0f;
    FrameNode _node;
    mutable std::vector<RaycastResult> _hits;
};

}  // namespace Engine
