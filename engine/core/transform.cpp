// Transform hierarchy maths and reparenting.
#include "engine/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace Engine {

// Keeps local poses as the source of truth and derives the world matrix and pose from them on
// demand. Setters write local values and call MarkMoved, which flags the subtree; the next world
// read goes through UpdateWorld, which refreshes the ancestors first. The hierarchy itself lives
// in the GameObjects: a parent, or the scene for a root, owns each object, and SetParent moves
// that ownership.
Transform* Transform::Parent() const {
    return GetGameObject().Parent();
}

int Transform::ChildCount() const {
    return static_cast<int>(GetGameObject()._children.size());
}

Transform& Transform::GetChild(int index) const {
    // An index out of range throws std::out_of_range; a negative one turns into a huge size_t and
    // throws too.
    return GetGameObject()._children.at(static_cast<size_t>(index))->GetTransform();
}

Transform* Transform::Find(std::string_view name) const {
    for (const auto& child : GetGameObject()._children) {
        if (child->Name() == name) {
            return &child->GetTransform();
        }
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at this transform, so it counts as a child of itself. SetParent relies on
    // that to refuse an object as its own parent.
    for (const Transform* t = this; t != nullptr; t = t->Parent()) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    const GameObject& self = GetGameObject();
    if (self._parent == nullptr) {
        return 0;
    }
    const auto& siblings = self._parent->_children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == &self) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void Transform::SetAsLastSibling() {
    GameObject& self = GetGameObject();
    if (self._parent == nullptr) {
        return;
    }
    auto& siblings = self._parent->_children;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&](const auto& child) { return child.get() == &self; });
    if (it != siblings.end()) {
        // Moves this child to the end and keeps the order of the rest: with A first, A B C becomes
        // B C A.
        std::rotate(it, it + 1, siblings.end());
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject& self = GetGameObject();
    if (parent == Parent()) {
        return;
    }
    if (parent != nullptr && parent->IsChildOf(*this)) {
        Log::Error("Cannot parent an object to itself or to one of its descendants.", &self);
        return;
    }
    // Read before the links change, since afterwards the same calls would answer relative to the
    // new parent. Reading also clears the out-of-date flag, so the MarkMoved below does not stop
    // at this object.
    const glm::vec3 worldPosition = Position();
    const glm::quat worldRotation = Rotation();
    const glm::vec3 worldScale = LossyScale();

    // Holds the object between leaving the old owner and joining the new one; erasing the slot
    // without moving the pointer out first would destroy it.
    std::unique_ptr<GameObject> owned;
    if (GameObject* oldParent = self._parent) {
        auto& siblings = oldParent->_children;
        for (auto it = siblings.begin(); it != siblings.end(); ++it) {
            if (it->get() == &self) {
                owned = std::move(*it);
                siblings.erase(it);
                break;
            }
        }
    } else {
        owned = self._scene->DetachRoot(self);
    }

    if (parent != nullptr) {
        GameObject& newParent = parent->GetGameObject();
        self._parent = &newParent;
        newParent._children.push_back(std::move(owned));
        if (newParent._scene != self._scene) {
            self.SetSceneRecursive(*newParent._scene);
        }
    } else {
        self._parent = nullptr;
        // An object without a parent becomes a root of the scene it is already in.
        self._scene->AttachRoot(std::move(owned));
    }
    MarkMoved();
    MarkRestructured();

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const glm::vec3 parentScale = parent != nullptr ? parent->LossyScale() : glm::vec3(1.0f);
        // World scale is the product of the scales down the chain, so division undoes the parent's
        // part: world 6 under a parent of 2 gives local 3.
        SetLocalScale(worldScale / parentScale);
    }
    self.RefreshActiveState();
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    _localRotation = glm::quat(glm::radians(degrees));
    MarkMoved();
}

glm::vec3 Transform::LocalEulerAngles() const {
    // Worked out from the quaternion, so the angles can differ from those set while describing the
    // same rotation.
    return glm::degrees(glm::eulerAngles(_localRotation));
}

glm::vec3 Transform::Position() const {
    UpdateWorld();
    return _position;
}

glm::quat Transform::Rotation() const {
    UpdateWorld();
    return _rotation;
}

glm::vec3 Transform::LossyScale() const {
    UpdateWorld();
    return _lossyScale;
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* parent = Parent();
    // Under an unrotated, unscaled parent at x = 10, world x = 12 is stored as local x = 2.
    _localPosition = parent != nullptr ? parent->InverseTransformPoint(world) : world;
    MarkMoved();
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* parent = Parent();
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalising
    // keeps rounding errors from building up.
    _localRotation =
        glm::normalize(parent != nullptr ? glm::inverse(parent->Rotation()) * world : world);
    MarkMoved();
}

glm::mat4 Transform::LocalMatrix() const {
    // Translation, rotation, scale in this order means a point is scaled first, then rotated, then
    // moved.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), _localPosition);
    m *= glm::mat4_cast(_localRotation);
    return glm::scale(m, _localScale);
}

const glm::mat4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return _localToWorld;
}

void Transform::UpdateWorld() const {
    if (!_worldOutOfDate) {
        return;
    }
    if (const Transform* parent = Parent()) {
        // The parent must be current before its cached values are used. This also keeps the rule
        // MarkMoved depends on: an up-to-date transform has only up-to-date ancestors.
        parent->UpdateWorld();
        _localToWorld = parent->_localToWorld * LocalMatrix();
        _position = glm::vec3(parent->_localToWorld * glm::vec4(_localPosition, 1.0f));
        _rotation = parent->_rotation * _localRotation;
        // A component-wise product that leaves out the rotations between levels.
        _lossyScale = parent->_lossyScale * _localScale;
    } else {
        _localToWorld = LocalMatrix();
        _position = _localPosition;
        _rotation = _localRotation;
        _lossyScale = _localScale;
    }
    _worldOutOfDate = false;
}

void Transform::MarkRestructured() {
    // Unlike MarkMoved this visits the whole subtree without stopping early, because each version
    // number has to change.
    ++_structureVersion;
    for (const auto& child : GetGameObject()._children) {
        child->GetTransform().MarkRestructured();
    }
}

void Transform::MarkMoved() {
    if (_worldOutOfDate) {
        return;
    }
    _worldOutOfDate = true;
    for (const auto& child : GetGameObject()._children) {
        child->GetTransform().MarkMoved();
    }
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    // The w of 1 makes the translation count.
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
    // Only rotation applies, so position and scale have no effect and the vector keeps its length.
    return Rotation() * local;
}

}  // namespace Engine
