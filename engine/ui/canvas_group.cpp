// CanvasGroup: the effective values up the hierarchy.
#include "engine/ui/canvas_group.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace Engine {
namespace {

// Combines the canvas groups on an object and its ancestors into one effective value. The static
// queries climb the hierarchy on every call through ForEachGroup, which passes over disabled
// groups. CanvasGroupChain instead remembers the groups found for one object and climbs again only
// for another object or a new structure version.
template <class F>
void ForEachGroup(const GameObject& object, F&& f) {
    for (const GameObject* go = &object; go != nullptr;) {
        if (const CanvasGroup* group = go->GetComponent<CanvasGroup>();
            group != nullptr && group->Enabled()) {
            f(*group);
        }
        Transform* parent = go->Parent();
        go = parent != nullptr ? &parent->GetGameObject() : nullptr;
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    // Each alpha is clamped before multiplying, so groups of 2 and 0.5 give 0.5, not 1. Without
    // groups the result stays 1.
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= std::clamp(g.Alpha, 0.0f, 1.0f); });
    return alpha;
}

bool CanvasGroup::EffectiveInteractable(const GameObject& object) {
    bool result = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { result = result && g.Interactable; });
    return result;
}

const std::vector<const CanvasGroup*>& CanvasGroupChain::Groups(const GameObject& object) {
    const uint32_t version = object.GetTransform().StructureVersion();
    // There is room for one object only; asking about two in turn would rebuild the list on each
    // call.
    if (_object != &object || _version != version) {
        _object = &object;
        _version = version;
        _groups.clear();
        for (const GameObject* go = &object; go != nullptr;) {
            // Disabled groups are kept too: the cache key does not include Enabled, so
            // EffectiveInteractable tests it on each call.
            if (const CanvasGroup* group = go->GetComponent<CanvasGroup>()) {
                _groups.push_back(group);
            }
            Transform* parent = go->Parent();
            go = parent != nullptr ? &parent->GetGameObject() : nullptr;
        }
    }
    return _groups;
}

bool CanvasGroupChain::EffectiveInteractable(const GameObject& object) {
    for (const CanvasGroup* group : Groups(object)) {
        if (group->Enabled() && !group->Interactable) {
            return false;
        }
    }
    return true;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& object) {
    bool result = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { result = result && g.BlocksRaycasts; });
    return result;
}

}  // namespace Engine
