// GameObject: a named scene object with a transform, components and child objects it owns.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace Engine {

class Scene;

class GameObject final : public Object {
    ENGINE_TYPE(Engine::GameObject, Object)
public:
    // A new object in the active scene, or under `parent` (its local pose at the origin).
    static GameObject& Create(std::string name, Transform* parent = nullptr);

    const std::string& Name() const override { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    Transform& GetTransform() const { return *_transform; }
    Scene& GetScene() const { return *_scene; }
    Transform* Parent() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        AttachComponent(std::move(component), detail::LoopProbe::Mask<T>());
        return ref;
    }

    // First component of class T (or derived from it), or null. Transform included.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (T* t = CastComponent<T>(c.get()); t != nullptr && !c->DestroyRequested()) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components) {
            if (T* t = CastComponent<T>(c.get()); t != nullptr && !c->DestroyRequested()) {
                out.push_back(t);
            }
        }
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (const auto& child : _children) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* go = this; go != nullptr; go = go->_parent) {
            if (T* found = go->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    Component* GetComponent(const TypeInfo& type) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return _children; }

    void SetActive(bool active);
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }

    ~GameObject() override;

private:
    // A class that declares its identity is found by walking the component's identity chain, a
    // few pointer steps; the run-time cast (which compares type names) is kept for interfaces
    // and classes that only inherit an identity.
    template <class T>
    static T* CastComponent(Component* c) {
        if constexpr (DeclaresOwnType<T> && requires { static_cast<T*>(c); }) {
            return c->GetType().IsSameOrSubclassOf(T::StaticType()) ? static_cast<T*>(c) : nullptr;
        } else {
            return dynamic_cast<T*>(c);
        }
    }

    friend class Scene;
    friend class Transform;
    friend class Runtime;
    friend class Component;
    friend class SceneManager;
    GameObject(std::string name, Scene& scene, GameObject* parent);
    void RequestDestroy() override;
    void AttachComponent(std::unique_ptr<Component> component, uint8_t loopMask);
    // Recomputes active-in-hierarchy for this subtree and delivers the enable changes.
    void RefreshActiveState();
    void SetSceneRecursive(Scene& scene);

    std::string _name;
    Transform* _transform = nullptr;
    Scene* _scene;
    GameObject* _parent;
    int _rootIndex = -1;  // position among its scene's roots, -1 when it has a parent
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<GameObject>> _children;
};

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

}  // namespace Engine
