// CanvasGroup: opacity, interaction and pointer blocking for a UI subtree.
#pragma once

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

}  // namespace Engine
