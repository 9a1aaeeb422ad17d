// GameObject: component attachment, activation and destruction requests.
#include "engine/core/game_object.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace Engine {

// Builds scene objects and keeps their active state and component list consistent. Create sends a
// parentless object to the active scene and hands a child straight to its parent, which owns it.
// Components enter through AttachComponent, which fills in their fields before Runtime wakes them.
// SetActive changes only the object's own flag; RefreshActiveState combines it with the parent's
// state and passes changes down the tree. Destruction is only queued here and carried out later by
// Runtime.
GameObject& GameObject::Create(std::string name, Transform* parent) {
    if (parent == nullptr) {
        return SceneManager::ActiveScene().CreateGameObject(std::move(name));
    }
    GameObject& owner = parent->GetGameObject();
    std::unique_ptr<GameObject> object(new GameObject(std::move(name), *owner._scene, &owner));
    GameObject& ref = *object;
    owner._children.push_back(std::move(object));
    return ref;
}

GameObject::GameObject(std::string name, Scene& scene, GameObject* parent)
    : _name(std::move(name)), _scene(&scene), _parent(parent) {
    auto transform = std::make_unique<Transform>();
    transform->_gameObject = this;
    // Marked as awakened from the start, so Awaken never calls Awake on the Transform.
    transform->_awakened = true;
    _transform = transform.get();
    _components.push_back(std::move(transform));
    _activeInHierarchy = parent == nullptr || parent->_activeInHierarchy;
}

GameObject::~GameObject() {
    // Children first, then components, each while this object still exists.
    _children.clear();
    // Pops from the back, so the Transform, placed first by the constructor, goes last.
    while (!_components.empty()) {
        _components.pop_back();
    }
}

Transform* GameObject::Parent() const {
    return _parent != nullptr ? &_parent->GetTransform() : nullptr;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : _components) {
        if (!c->DestroyRequested() && c->GetType().IsSameOrSubclassOf(type)) {
            return c.get();
        }
    }
    return nullptr;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, uint8_t loopMask) {
    if (dynamic_cast<Transform*>(component.get()) != nullptr) {
        Log::Error("A GameObject has exactly one Transform; another cannot be added.", this);
        return;
    }
    component->_gameObject = this;
    Component& ref = *component;
    _components.push_back(std::move(component));
    _transform->MarkRestructured();
    Runtime& runtime = Runtime::Current();
    if (auto* behaviour = dynamic_cast<Behaviour*>(&ref)) {
        behaviour->_objectActive = _activeInHierarchy;
        behaviour->_loopMask = loopMask;
        if (loopMask != 0) {
            runtime.RegisterLoop(*behaviour);
        }
    }
    runtime.AfterAttach(ref);
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    RefreshActiveState();
}

void GameObject::RefreshActiveState() {
    const bool wanted = _activeSelf && (_parent == nullptr || _parent->_activeInHierarchy);
    // An unchanged result ends the walk: SetActive(true) under an inactive parent gives false as
    // before, so no hook runs below.
    if (wanted == _activeInHierarchy) {
        return;
    }
    _activeInHierarchy = wanted;
    // Every behaviour gets the new flag before the first hook runs, so a hook that looks at a
    // sibling never finds the object half switched.
    for (const auto& c : _components) {
        if (auto* behaviour = dynamic_cast<Behaviour*>(c.get())) {
            behaviour->_objectActive = wanted;
        }
    }
    // Awake comes before the enabled state is refreshed, the same order as in AfterAttach.
    if (wanted) {
        Runtime::Current().Awaken(*this);
    }
    // By index: hooks may add components or children while we walk.
    for (size_t i = 0; i < _components.size(); ++i) {
        if (auto* behaviour = dynamic_cast<Behaviour*>(_components[i].get())) {
            behaviour->RefreshEnabledState();
        }
    }
    for (size_t i = 0; i < _children.size(); ++i) {
        _children[i]->RefreshActiveState();
    }
}

void GameObject::SetSceneRecursive(Scene& scene) {
    _scene = &scene;
    for (auto& child : _children) {
        child->SetSceneRecursive(scene);
    }
}

void GameObject::RequestDestroy() {
    // Marked at once so a second Destroy is ignored; queued so callers up the stack can still use
    // the object.
    MarkDestroyRequested();
    Runtime::Current().QueueDestroy(*this);
}

}  // namespace Engine
