// CanvasGroup: opacity, interaction and pointer blocking for a UI subtree.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace Engine {

class GameObject;

// Alpha multiplies down the tree; a group that is not interactable, or does not block the
// pointer, says so for everything under it.
class CanvasGroup final : public Behaviour {
    ENGINE_TYPE(Engine::CanvasGroup, Behaviour)
public:
    float Alpha = 1.0f;
    bool Interactable = true;
    bool BlocksRaycasts = true;

    // The product of the alphas of the enabled groups on `object` and above it.
    static float EffectiveAlpha(const GameObject& object);
    static bool EffectiveInteractable(const GameObject& object);
    static bool EffectiveBlocksRaycasts(const GameObject& object);

    CanvasGroup() = default;
};

// The groups on one object and above it, looked for again only when the hierarchy above the
// object changes: for a caller that asks about the same object every frame.
class CanvasGroupChain {
public:
    bool EffectiveInteractable(const GameObject& object);

private:
    const std::vector<const CanvasGroup*>& Groups(const GameObject& object);

    const GameObject* _object = nullptr;
    uint32_t _version = 0;
    std::vector<const CanvasGroup*> _groups;  // enabled or not, nearest first
};

}  // namespace Engine
