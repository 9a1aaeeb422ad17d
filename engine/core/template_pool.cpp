// Reuse of template instances.
#include "engine/core/template_pool.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Engine {

// Keeps a stack of free instances for each template, keyed by the template's address. Spawn takes
// the one returned last, or builds a new one and marks it with its source and owner. Despawn reads
// that mark to turn away foreign objects and to pick the stack the instance goes back to.
Transform& TemplatePool::Spawn(const Template& target, Transform* parent) {
    auto& free = _free[&target];
    while (!free.empty()) {
        GameObject* object = free.back().Get();
        free.pop_back();
        if (object == nullptr || object->DestroyRequested()) {
            continue;  // destroyed while pooled
        }
        auto* marker = object->GetComponent<PooledInstance>();
        marker->InPool = false;
        // Reparented while still inactive, so activation happens under the new parent.
        object->GetTransform().SetParent(parent, false);
        object->SetActive(true);
        return object->GetTransform();
    }
    GameObject& object = target.Instantiate(parent, true);
    auto& marker = object.AddComponent<PooledInstance>();
    marker.Source = &target;
    marker.Owner = this;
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
    if (marker->InPool) {
        return;
    }
    // Set before the deactivation, so a Despawn of the same instance made from within SetActive
    // returns early and cannot list it twice.
    marker->InPool = true;
    object.SetActive(false);
    if (instance.Parent() != &GetTransform()) {
        instance.SetParent(&GetTransform(), true);
    }
    _free[marker->Source].emplace_back(object);
}

size_t TemplatePool::FreeCount(const Template& target) const {
    auto it = _free.find(&target);
    return it != _free.end() ? it->second.size() : 0;
}

}  // namespace Engine
