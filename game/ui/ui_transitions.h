// The screen transitions: a cross-fade of the windows, a growing effect graphic, and an image
// with an empty centre that closes over the screen.
#pragma once

#include "engine/core/object.h"
#include "framework/core/ui/ui_transition.h"

namespace Engine {
class GameObject;
class RectTransform;
class UIImage;
}  // namespace Engine

namespace Veltra::UI {

// The old window and its departing panels fade out while the new ones fade in, overlapping.
class UITCrossFade final : public Brimlet::Core::UI::UITransition {
    ENGINE_TYPE(Veltra::UI::UITCrossFade, Brimlet::Core::UI::UITransition)
public:
    float ClosingWindowFadeEnd = 1.0f;    // fraction of Duration for the fade-out
    float OpeningWindowFadeStart = 0.0f;  // fraction of Duration where the fade-in starts
    float Duration = 1.0f;

protected:
    Engine::Task<> Transition(Brimlet::Core::UI::UIWindow* currentWindow,
                              Brimlet::Core::UI::UIWindow* nextWindow,
                              Brimlet::Core::UI::TaskFactory taskToAwait) override;
};

// A full-screen graphic grows in (its fill is the effect factor), the windows change while it
// covers the screen, and it goes away again. The factor runs on real time.
class UITTransitionEffect final : public Brimlet::Core::UI::UITransition {
    ENGINE_TYPE(Veltra::UI::UITTransitionEffect, Brimlet::Core::UI::UITransition)
public:
    Engine::Ref<Engine::UIImage> TransitionEffect;
    float OneWayDuration = 0.3f;
    float HiddenDuration = 0.2f;

protected:
    void BeforeStart() override;
    Engine::Task<> Transition(Brimlet::Core::UI::UIWindow* currentWindow,
                              Brimlet::Core::UI::UIWindow* nextWindow,
                              Brimlet::Core::UI::TaskFactory taskToAwait) override;

private:
    Engine::Task<> Animate(float from, float to);
};

// An image with a transparent centre scales until it covers the screen; a solid cover is on
// while the windows change.
class UITImageWithEmptyCenter final : public Brimlet::Core::UI::UITransition {
    ENGINE_TYPE(Veltra::UI::UITImageWithEmptyCenter, Brimlet::Core::UI::UITransition)
public:
    float NotFilledScale = 3.0f;
    float FilledScale = 1.0f;
    float OneWayDuration = 0.3f;
    float HiddenDuration = 0.2f;
    Engine::Ref<Engine::RectTransform> ScaledRT;
    Engine::Ref<Engine::GameObject> FilledO;

protected:
    void BeforeStart() override;
    Engine::Task<> Transition(Brimlet::Core::UI::UIWindow* currentWindow,
                              Brimlet::Core::UI::UIWindow* nextWindow,
                              Brimlet::Core::UI::TaskFactory taskToAwait) override;

private:
    Engine::Task<> Animate(float from, float to);
};

}  // namespace Veltra::UI
