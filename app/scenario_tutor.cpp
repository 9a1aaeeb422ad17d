// Tutorial steps and dump members.
#include "app/scenario_tutor.h"

#include <cmath>
#include <stdexcept>

#include "engine/input/input.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "game/app_managers/m_data.h"
#include "game/ui/panels/ui_p_flying_items.h"
#include "game/ui/tutor/ui_p_tutor_finger.h"

namespace Veltra::App {
namespace {

using Brimlet::Core::ManagersCore::Managers;
using nlohmann::ordered_json;

// Turns tap and drag steps written in JSON into touch input, and dumps the state of the tutorial.
// ReadScreenStep checks a step and fills a ScreenStep; PlanScreenStep then queues closures that
// feed the touch, so input happens when the queue is run and not while planning. AddTutorState
// stands apart from this path and only reads the managers and panels.
constexpr int kFinger = 1;
// The number of move entries in a drag. With the touch down and the touch up, a drag queues 14
// entries, and a tap queues 2.
constexpr int kDragFrames = 12;

// The text in where is put straight before the message, so the caller supplies any separator.
glm::vec2 Point(const ordered_json& v, const std::string& where, const char* what) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        throw std::invalid_argument(where + what + " must be a screen point [x, y]");
    }
    const glm::vec2 p{v[0].get<float>(), v[1].get<float>()};
    // Finiteness has its own test because a NaN compares false with everything and would pass the
    // checks against zero.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x < 0.0f || p.y < 0.0f) {
        throw std::invalid_argument(where + what + " must be a point of the screen, x and y >= 0");
    }
    return p;
}

}  // namespace

bool ReadScreenStep(const std::string& kind, const ordered_json& arg, const std::string& where,
                    ScreenStep& step) {
    if (kind == "tapAt") {
        step.Drag = false;
        step.From = step.To = Point(arg, where, "tapAt");
        return true;
    }
    if (kind == "dragAt") {
        if (!arg.is_object()) {
            throw std::invalid_argument(where + "dragAt takes an object");
        }
        step.Drag = true;
        // A missing "from" or "to" becomes null here, which Point rejects with its usual message.
        step.From = Point(arg.value("from", ordered_json()), where, "from");
        step.To = Point(arg.value("to", ordered_json()), where, "to");
        return true;
    }
    // An unknown kind is not an error: the step is left untouched and the caller can try something
    // else.
    return false;
}

void PlanScreenStep(const ScreenStep& step, std::deque<FrameInput>& frames) {
    // The closures capture copies of the points, since the step may be gone by the time they run.
    const glm::vec2 a = step.From;
    const glm::vec2 b = step.To;
    frames.push_back([a] { Engine::Input::FeedTouchDown(kFinger, a); });
    if (step.Drag) {
        for (int i = 1; i <= kDragFrames; ++i) {
            // Counting starts at 1 because the touch down is already at a. From x = 100 to x =
            // 220, i = 3 gives 130 and i = 12 gives 220, so the finger has arrived before it is
            // lifted.
            const glm::vec2 p = a + (b - a) * (static_cast<float>(i) / kDragFrames);
            frames.push_back([p] { Engine::Input::FeedTouchMove(kFinger, p); });
        }
    }
    frames.push_back([b] { Engine::Input::FeedTouchUp(kFinger, b); });
}

void AddTutorState(ordered_json& state) {
    if (auto* data = Managers::Resolve<AppManagers::MData>()) {
        state["tutorialStage"] = data->TutorialStagesCompleted.Value();
    } else {
        state["tutorialStage"] = nullptr;
    }
    auto* ui = Managers::Resolve<Brimlet::Core::UI::Manager::UIManager>();
    auto* finger = ui != nullptr ? ui->ResolveUIEntity<UI::UIPTutorFinger>() : nullptr;
    if (finger != nullptr && finger->IsOpen().Value()) {
        const glm::vec2 p = finger->ScreenPoint();
        state["finger"] = {{"shown", finger->Visible()}, {"x", p.x}, {"y", p.y}};
    } else {
        state["finger"] = nullptr;
    }
    auto* flying = ui != nullptr ? ui->ResolveUIEntity<UI::UIPFlyingItems>() : nullptr;
    // Without the panel this is 0, not null as for the other two members.
    state["flyingItems"] = flying != nullptr ? flying->ItemsInFlight() : 0;
}

}  // namespace Veltra::App
