// Reuse of template instances.
#include "engine/core/template_pool.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Engine {

namespace {

// Hands out template instances and takes them back, keeping the free ones per template in _free.
// Take pops a live free instance or builds a new one, tagging it with a PooledInstance that
// Despawn later reads to check the owner and pick the list to return to. When a pose is given, it
// is applied before the object is activated.
void Place(Transform& t, const SpawnPose& pose) {
    if (pose.Local) {
        t.SetLocalPosition(pose.Position);
        t.SetLocalRotation(pose.Rotation);
    } else {
        t.SetPosition(pose.Position);
        t.SetRotation(pose.Rotation);
    }
}

}  // namespace

Transform& TemplatePool::Spawn(const Template& target, Transform* parent) {
    return Take(target, parent, nullptr);
}

Transform& TemplatePool::Spawn(const Template& target, Transform* parent, const SpawnPose& pose) {
    return Take(target, parent, &pose);
}

Transform& TemplatePool::Take(const Template& target, Transform* parent, const SpawnPose* pose) {
    auto& free = _free[&target];
    while (!free.empty()) {
        GameObject* object = free.back().Get();
        // Popped before the check, so an entry whose object has gone leaves the list for good.
        free.pop_back();
        if (object == nullptr || object->DestroyRequested()) {
            continue;  // destroyed while pooled
        }
        auto* marker = object->GetComponent<PooledInstance>();
        marker->InPool = false;
        object->GetTransform().SetParent(parent, false);
        if (pose != nullptr) {
            Place(object->GetTransform(), *pose);
        }
        // Comes last, once parent and pose are set, so OnEnable sees both.
        object->SetActive(true);
        return object->GetTransform();
    }
    // A new one placed first wakes where it was asked for.
    GameObject& object = target.Instantiate(parent, pose == nullptr);
    auto& marker = object.AddComponent<PooledInstance>();
    marker.Source = &target;
    marker.Owner = this;
    if (pose != nullptr) {
        Place(object.GetTransform(), *pose);
        object.SetActive(true);
    }
    return object.GetTransform();
}

void TemplatePool::Despawn(Transform& instance) {
    GameObject& object = instance.GetGameObject();
    auto* marker = object.GetComponent<PooledInstance>();
    if (marker == nullptr || marker->Owner != this) {
        Log::Error("'" + object.Name() + "' did not come from this pool; it is left as it is.",
                   &object);
        return;
    }
    // A second Despawn would otherwise list the object twice, and two Spawn calls would share one
    // instance.
    if (marker->InPool) {
        return;
    }
    marker->InPool = true;
    object.SetActive(false);
    if (instance.Parent() != &GetTransform()) {
        instance.SetParent(&GetTransform(), true);
    }
    _free[marker->Source].emplace_back(object);
}

size_t TemplatePool::FreeCount(const Template& target) const {
    // Uses find rather than the index operator, so asking about an unknown template answers 0
    // without adding a list.
    auto it = _free.find(&target);
    return it != _free.end() ? it->second.size() : 0;
}

}  // namespace Engine
