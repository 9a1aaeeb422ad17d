// Component: a part of a scene object; Behaviour: a component with an enabled flag and the
// per-frame lifecycle calls.
#pragma once

#include <cstdint>

#include "engine/core/object.h"

namespace Engine {

class GameObject;
class Transform;
class Runtime;

namespace detail {
struct LoopProbe;
}

class Component : public Object {
    ENGINE_TYPE(Engine::Component, Object)
public:
    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    // The object's name, as the engine reports components.
    const std::string& Name() const override;
    template <class T>
    T* GetComponent() const;

    bool Awakened() const { return _awakened; }

protected:
    Component() = default;
    // Created: runs once, the first time the object is active in the hierarchy.
    virtual void Awake() {}
    // Destroyed: runs once before the component goes away, if Awake ran.
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Runtime;
    friend struct detail::LoopProbe;
    friend class Behaviour;
    void RequestDestroy() override;
    // The flags first: they fill the object's tail, in the cache line of the vtable pointer.
    bool _awakened = false;
    bool _dying = false;  // being torn down: no more enabling
    GameObject* _gameObject = nullptr;
};

// Pass bits a behaviour takes part in; see detail::LoopProbe.
enum LoopPass : uint8_t { LoopUpdate = 1, LoopFixedUpdate = 2, LoopLateUpdate = 4 };

class Behaviour : public Component {
    ENGINE_TYPE(Engine::Behaviour, Component)
public:
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Awake has run, the flag is set and the object is active in the hierarchy.
    bool IsActiveAndEnabled() const { return _enabledState; }

    // Ends `link` when this behaviour is next disabled (or destroyed).
    void AddDisableLink(detail::LifetimeLink& link) { _disableLinks.PushBack(link); }

protected:
    Behaviour() = default;
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // First frame: before the first update after the behaviour was first enabled.
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnApplicationQuit() {}
    // The application is about to go to the background (true) or is back (false). A phone may
    // end a backgrounded application without another word.
    virtual void OnApplicationPause(bool paused) { (void)paused; }

private:
    friend class GameObject;
    friend class Runtime;
    friend struct detail::LoopProbe;
    // Brings OnEnable/OnDisable in line with the flag and the object's state.
    void RefreshEnabledState();

    int _loopIndex = -1;
    detail::IntrusiveList<detail::LifetimeLink> _disableLinks;
    // The flags last, so that a subclass's first fields share their cache line.
    bool _enabled = true;
    bool _enabledState = false;
    // The object's active-in-hierarchy, kept here by the object: enabling reads it, and the
    // object itself is a cache line away.
    bool _objectActive = false;
    bool _started = false;
    bool _startQueued = false;
    uint8_t _loopMask = 0;
};

namespace detail {
// Finds which per-frame calls a class overrides, so the loop only visits those. A hook that a
// subclass re-declares is not accessible from here, which also counts as overridden.
struct LoopProbe {
    template <class T>
    static constexpr uint8_t Mask() {
        uint8_t mask = 0;
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            using Plain = void (Behaviour::*)();
            if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Plain>; }) {
                mask |= LoopUpdate;
            }
            if constexpr (!requires {
                              requires std::is_same_v<decltype(&T::FixedUpdate), Plain>;
                          }) {
                mask |= LoopFixedUpdate;
            }
            if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Plain>; }) {
                mask |= LoopLateUpdate;
            }
        }
        return mask;
    }
};
}  // namespace detail

}  // namespace Engine
