// The screen transitions.
#include "game/ui/ui_transitions.h"

#include <memory>

#include <glm/common.hpp>

#include "engine/core/game_object.h"
#include "engine/tasks/waits.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "framework/core/ui/detail/when_all.h"
#include "framework/core/ui/ui_lerp.h"
#include "framework/core/ui/ui_panel.h"
#include "framework/core/ui/ui_window.h"

namespace Veltra::UI {
namespace {

using Brimlet::Core::UI::LerpTask;
using Brimlet::Core::UI::TaskFactory;
using Brimlet::Core::UI::UIEntity;
using Brimlet::Core::UI::UIPanel;
using Brimlet::Core::UI::UIWindow;
using Brimlet::Utilities::TimeScaleType;

// Fades every group from `from` to `to`; sets the flag when all have ended.
Engine::Task<> FadeAll(Engine::Behaviour& owner,
                       std::vector<Engine::Ref<Engine::CanvasGroup>> groups, float from, float to,
                       float duration) {
    // One task per group, all collected before the wait, so the groups fade side by side rather
    // than one after another.
    std::vector<Engine::Task<>> fades;
    for (const auto& group : groups) {
        fades.push_back(
            LerpTask(owner, duration, TimeScaleType::NORMAL, [group, from, to](float p) {
                if (Engine::CanvasGroup* g = group.Get()) {
                    // The clamp keeps alpha between the two ends: from 1 to 0, p = 0.25 gives
                    // 0.75, and a p above 1 still gives 0.
                    g->Alpha = from + (to - from) * glm::clamp(p, 0.0f, 1.0f);
                }
            }));
    }
    co_await Brimlet::Core::UI::detail::WhenAll(std::move(fades));
}

// Skips a null entity and one without a canvas group, so callers can pass windows and panels
// unchecked.
void AddGroup(std::vector<Engine::Ref<Engine::CanvasGroup>>& groups, const UIEntity* entity) {
    if (entity != nullptr && entity->CG() != nullptr) {
        groups.emplace_back(entity->CG());
    }
}

}  // namespace

// Runs two overlapping phases. The fade-out starts at once and closes the current window when it
// ends; meanwhile this coroutine waits for the fade-in's start, awaits the caller's task, opens
// the next window and fades it in. Which window command comes first therefore depends on the two
// fractions and on how long the task takes.
Engine::Task<> UITCrossFade::Transition(UIWindow* currentWindow, UIWindow* nextWindow,
                                        TaskFactory taskToAwait) {
    const std::vector<UIPanel*> closing = GetClosingPanels();
    const std::vector<UIPanel*> opening = GetOpeningPanels();
    // With Duration 1, ClosingWindowFadeEnd 0.6 and OpeningWindowFadeStart 0.4, the fade-out lasts
    // 0.6 s and the fade-in starts at 0.4 s and also lasts 0.6 s.
    const float fadeOutTime = Duration * ClosingWindowFadeEnd;
    const float fadeInTime = Duration - Duration * OpeningWindowFadeStart;
    const float fadeInStart = Duration - fadeInTime;

    std::vector<Engine::Ref<Engine::CanvasGroup>> outGroups;
    for (UIPanel* panel : closing) {
        AddGroup(outGroups, panel);
    }
    AddGroup(outGroups, currentWindow);
    // Captures nothing and takes its data as parameters, because a coroutine's frame keeps its
    // parameters but not a lambda's captures.
    auto firstPhase = [](UITCrossFade& self, std::vector<Engine::Ref<Engine::CanvasGroup>> groups,
                         float time) -> Engine::Task<> {
        co_await FadeAll(self, std::move(groups), 1.0f, 0.0f, time);
        self.CloseCurrentWindow.Execute();
    };
    // Gets a copy of the groups, as the list is needed again below to restore their alpha. The
    // task is kept and awaited later, which lets the fades overlap.
    Engine::Task<> first = firstPhase(*this, outGroups, fadeOutTime);

    co_await Engine::Delay(fadeInStart);
    // A slow task holds back the opening and the fade-in, but not the fade-out already under way.
    co_await taskToAwait();
    OpenNextWindow.Execute();

    std::vector<Engine::Ref<Engine::CanvasGroup>> inGroups;
    for (UIPanel* panel : opening) {
        AddGroup(inGroups, panel);
    }
    AddGroup(inGroups, nextWindow);
    Engine::Task<> second = FadeAll(*this, inGroups, 0.0f, 1.0f, fadeInTime);

    co_await Engine::Delay(Duration - fadeInStart);
    // Hidden by now: they come back at full opacity the next time they are shown. The fade-out
    // can apply its last value in the same frame as this wait ends, so the restore waits for it.
    co_await first;
    for (const auto& group : outGroups) {
        if (Engine::CanvasGroup* g = group.Get()) {
            g->Alpha = 1.0f;
        }
    }
    // The wait above has the same nominal length as the fade-in, so this makes sure its last step
    // is applied before the transition ends.
    co_await second;
}

void UITTransitionEffect::BeforeStart() {
    if (Engine::UIImage* effect = TransitionEffect.Get()) {
        effect->FillAmount = 0.0f;
    }
}

Engine::Task<> UITTransitionEffect::Animate(float from, float to) {
    co_await LerpTask(*this, OneWayDuration, TimeScaleType::UNSCALED, [this, from, to](float p) {
        if (Engine::UIImage* effect = TransitionEffect.Get()) {
            effect->FillAmount = from + (to - from) * glm::clamp(p, 0.0f, 1.0f);
        }
    });
}

// Covers the screen, swaps the windows behind the cover, then uncovers. Closing and opening must
// stay between the two animations, or the swap would be seen.
Engine::Task<> UITTransitionEffect::Transition(UIWindow*, UIWindow*, TaskFactory taskToAwait) {
    co_await Animate(0.0f, 1.0f);
    CloseCurrentWindow.Execute();
    OpenNextWindow.Execute();
    std::vector<Engine::Task<>> covered;
    covered.push_back(taskToAwait());
    // Runs next to the caller's task, so the cover stays for the longer of the two: with
    // HiddenDuration 0.2, a 0.05 s task still gives 0.2 s and a 0.5 s task gives 0.5 s. The
    // seconds are a parameter, since the temporary lambda is gone before the wait ends.
    covered.push_back(
        [](double seconds) -> Engine::Task<> { co_await Engine::Delay(seconds); }(HiddenDuration));
    co_await Brimlet::Core::UI::detail::WhenAll(std::move(covered));
    co_await Animate(1.0f, 0.0f);
}

// Sets the resting state: the image at its open scale and the solid cover off.
void UITImageWithEmptyCenter::BeforeStart() {
    if (Engine::RectTransform* rt = ScaledRT.Get()) {
        rt->GetTransform().SetLocalScale(glm::vec3(NotFilledScale));
    }
    if (Engine::GameObject* cover = FilledO.Get()) {
        cover->SetActive(false);
    }
}

// Scales all axes alike; from 3 to 1, p = 0.5 gives 2.
Engine::Task<> UITImageWithEmptyCenter::Animate(float from, float to) {
    co_await LerpTask(*this, OneWayDuration, TimeScaleType::NORMAL, [this, from, to](float p) {
        if (Engine::RectTransform* rt = ScaledRT.Get()) {
            rt->GetTransform().SetLocalScale(
                glm::vec3(from + (to - from) * glm::clamp(p, 0.0f, 1.0f)));
        }
    });
}

Engine::Task<> UITImageWithEmptyCenter::Transition(UIWindow*, UIWindow*, TaskFactory taskToAwait) {
    co_await Animate(NotFilledScale, FilledScale);
    // The scaled image still has its transparent centre, so the solid cover goes on before the
    // windows change.
    if (Engine::GameObject* cover = FilledO.Get()) {
        cover->SetActive(true);
    }
    CloseCurrentWindow.Execute();
    OpenNextWindow.Execute();
    std::vector<Engine::Task<>> covered;
    covered.push_back(taskToAwait());
    covered.push_back(
        [](double seconds) -> Engine::Task<> { co_await Engine::Delay(seconds); }(HiddenDuration));
    co_await Brimlet::Core::UI::detail::WhenAll(std::move(covered));
    // Goes off before the image scales back, so that the new window shows through the widening
    // centre.
    if (Engine::GameObject* cover = FilledO.Get()) {
        cover->SetActive(false);
    }
    co_await Animate(FilledScale, NotFilledScale);
}

}  // namespace Veltra::UI
