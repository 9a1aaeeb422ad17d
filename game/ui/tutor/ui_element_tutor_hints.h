// Self-running hint gestures placed on a screen's UI: each plays one fixed finger gesture in a
// loop while its object is enabled (swipe, press and hold, drag across a bar, figure of eight).
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/tasks/routine.h"
#include "engine/tasks/task.h"
#include "framework/utilities/mb_with_log.h"

namespace Engine {
class RectTransform;
class UIImage;
}  // namespace Engine

namespace Veltra::UI {

// The finger parts every hint element animates: a rectangle and two images faded together.
struct HintFinger {
    Engine::RectTransform* _fingerRT = nullptr;
    Engine::UIImage* _fingerImage1 = nullptr;
    Engine::UIImage* _fingerImage2 = nullptr;

    void SetAlpha(float alpha) const;
    float Alpha() const;
    void SetScale(float scale) const;
    float Scale() const;
};

class UIElementTutorSwipeTo final : public Brimlet::Utilities::MBWithLog, public HintFinger {
    ENGINE_TYPE(Veltra::UI::UIElementTutorSwipeTo, Brimlet::Utilities::MBWithLog)
public:
    float _fingerPushedScale = 0.7f;
    float _fingerFadeDuration = 0.5f;
    float _fingerScaleDownDuration = 0.2f;
    float _swipeDistance = 200.0f;
    float _swipeDuration = 0.6f;
    float _disappearDelay = 0.4f;
    float _disappearDuration = 0.3f;
    std::vector<glm::vec2> _swipeDirections;

    // The next swipe's offset; directions are used in turn.
    glm::vec2 NextSwipeOffset();

protected:
    void Start() override;
    void OnEnable() override;

private:
    Engine::Routine Loop();
    glm::vec2 _fingerStartPos{0.0f};
    int _currentDirectionIndex = 0;
};

class UIElementTutorHoldTo final : public Brimlet::Utilities::MBWithLog, public HintFinger {
    ENGINE_TYPE(Veltra::UI::UIElementTutorHoldTo, Brimlet::Utilities::MBWithLog)
public:
    float _fingerPushedScale = 0.7f;
    float _fingerFadeDuration = 0.5f;
    float _fingerPushedTime = 1.0f;
    float _fingerScaleDownDuration = 0.2f;
    float _fingerScaleUpDuration = 0.1f;

protected:
    void OnEnable() override;

private:
    Engine::Routine Loop();
};

class UIElementTutorDragTo final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::UI::UIElementTutorDragTo, Brimlet::Utilities::MBWithLog)
public:
    Engine::RectTransform* _fingerRT = nullptr;
    float _fingerHalfCycleTime = 0.75f;

protected:
    void OnEnable() override;

private:
    Engine::Routine Loop();
    Engine::Task<> MoveTo(float fraction, float duration);
};

class UIElementTutor8 final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::UI::UIElementTutor8, Brimlet::Utilities::MBWithLog)
public:
    Engine::RectTransform* _fingerRT = nullptr;
    float _lemniscateRadius = 200.0f;
    float _heightCoef = 1.0f;
    float _speedCoef = 2.0f;

    // The point of the figure at game time `time`.
    glm::vec2 PointAt(double time) const;

protected:
    void OnEnable() override;
    void Update() override;
};

}  // namespace Veltra::UI
