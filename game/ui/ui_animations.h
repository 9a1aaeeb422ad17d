// Ready-made entity animations: a canvas group fade, a slide to or from a screen edge, a scale.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/object.h"
#include "framework/core/ui/ui_animation.h"

namespace Engine {
class CanvasGroup;
class RectTransform;
}  // namespace Engine

namespace Veltra::UI {

// All three run on real time, so they play at normal speed when the game is slowed or stopped.
class UIAFade final : public Brimlet::Core::UI::UIAnimation {
    ENGINE_TYPE(Veltra::UI::UIAFade, Brimlet::Core::UI::UIAnimation)
public:
    Engine::Ref<Engine::CanvasGroup> Target;
    float StartAlpha = 0.0f;
    float EndAlpha = 1.0f;
    float Duration = 0.3f;

    Engine::Task<> OnCreation() override;
    void BeforeStart() override;
    void ResetDefaultState() override;
    Engine::Task<> Play(Engine::CancellationToken ct) override;

private:
    float _defaultAlpha = 1.0f;
};

class UIAMoveOut final : public Brimlet::Core::UI::UIAnimation {
    ENGINE_TYPE(Veltra::UI::UIAMoveOut, Brimlet::Core::UI::UIAnimation)
public:
    enum class ScreenSide { Bottom = 0, Up = 1, Left = 2, Right = 3 };

    Engine::Ref<Engine::RectTransform> TargetRT;
    bool HideVariant = false;  // false: slide in from From; true: slide out to To
    ScreenSide From = ScreenSide::Bottom;
    ScreenSide To = ScreenSide::Bottom;
    float Duration = 0.3f;

    // Both corners' offset for a side, in screen pixels; an unknown side is out of range.
    static glm::vec2 EdgeOffset(ScreenSide side);

    void BeforeStart() override;
    void ResetDefaultState() override;
    Engine::Task<> Play(Engine::CancellationToken ct) override;

private:
    glm::vec2 _targetOffsetMin{0.0f};
    glm::vec2 _targetOffsetMax{0.0f};
};

class UIAScale final : public Brimlet::Core::UI::UIAnimation {
    ENGINE_TYPE(Veltra::UI::UIAScale, Brimlet::Core::UI::UIAnimation)
public:
    Engine::Ref<Engine::RectTransform> ScaleTarget;
    float StartScale = 0.8f;
    float EndScale = 1.0f;
    float Duration = 0.3f;

    Engine::Task<> OnCreation() override;
    void BeforeStart() override;
    void ResetDefaultState() override;
    Engine::Task<> Play(Engine::CancellationToken ct) override;

private:
    float _defaultScale = 1.0f;
};

}  // namespace Veltra::UI
