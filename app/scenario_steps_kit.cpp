// The stick and window-wait steps.
#include "app/scenario_steps_kit.h"

#include <array>
#include <cmath>
#include <stdexcept>

#include "engine/input/input.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "framework/core/ui/ui_window.h"

namespace Veltra::App {
namespace {

using Brimlet::Core::ManagersCore::Managers;
using nlohmann::ordered_json;

// Checks a joystick step and expands it into one input callback per frame, and answers whether a
// named window is showing. ReadStickStep validates everything first, so PlanStickStep can queue
// the press, the drag, the hold and the release without checks. All touches of the step share one
// finger number, which ties the moves and the release to the press.
constexpr int kFinger = 1;
constexpr int kDragFrames = 6;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr std::array<const char*, 3> kWindows = {"UIWMain", "UIWGameplay", "UIWRoundEnd"};

glm::vec2 ScreenPoint(const ordered_json& v, const std::string& where, const char* what,
                      glm::vec2 screen) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        throw std::invalid_argument(where + "stick: " + what + " must be a screen point [x, y]");
    }
    const glm::vec2 p{v[0].get<float>(), v[1].get<float>()};
    // The finite test is needed because NaN compares false with everything and would pass the
    // range tests. Points exactly on the edge are accepted.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x < 0.0f || p.y < 0.0f || p.x > screen.x ||
        p.y > screen.y) {
        throw std::invalid_argument(where + "stick: " + what + " [" + std::to_string(p.x) + ", " +
                                    std::to_string(p.y) + "] is off the " +
                                    std::to_string(static_cast<int>(screen.x)) + " x " +
                                    std::to_string(static_cast<int>(screen.y)) + " screen");
    }
    return p;
}

}  // namespace

bool ReadStickStep(const std::string& kind, const ordered_json& arg, const std::string& where,
                   glm::vec2 screen, StickStep& step) {
    if (kind != "stick") {
        return false;
    }
    if (!arg.is_object()) {
        throw std::invalid_argument(where + "stick takes an object");
    }
    for (const auto& [key, value] : arg.items()) {
        if (key != "from" && key != "to" && key != "seconds") {
            throw std::invalid_argument(where + "stick: unknown member \"" + key +
                                        "\" (expected from, to, seconds)");
        }
    }
    // A missing member reads as null, which fails the array test and is reported like a malformed
    // point.
    step.From = ScreenPoint(arg.value("from", ordered_json()), where, "from", screen);
    step.To = ScreenPoint(arg.value("to", ordered_json()), where, "to", screen);
    const ordered_json seconds = arg.value("seconds", ordered_json());
    // Written as a negated range so that NaN is refused too.
    if (!seconds.is_number() || !(seconds.get<double>() >= 0.0 && seconds.get<double>() <= 1e7)) {
        throw std::invalid_argument(where +
                                    "stick: seconds must be a number of seconds from 0 to "
                                    "10000000");
    }
    step.Seconds = seconds.get<double>();
    return true;
}

// Appends behind frames already queued. With 0.5 seconds it adds 1 press, 6 moves, 30 empty frames
// and 1 release, 38 in all.
void PlanStickStep(const StickStep& step, std::deque<FrameInput>& frames) {
    const glm::vec2 a = step.From;
    const glm::vec2 b = step.To;
    frames.push_back([a] { Engine::Input::FeedTouchDown(kFinger, a); });
    for (int i = 1; i <= kDragFrames; ++i) {
        // Move 3 of 6 lies halfway and move 6 reaches the end point; the cast keeps the division
        // from truncating to zero.
        const glm::vec2 p = a + (b - a) * (static_cast<float>(i) / kDragFrames);
        frames.push_back([p] { Engine::Input::FeedTouchMove(kFinger, p); });
    }
    // Held still: the finger stays down, nothing new to feed.
    const auto held = static_cast<long long>(std::llround(step.Seconds / kFrameSeconds));
    for (long long i = 0; i < held; ++i) {
        frames.push_back([] {});
    }
    frames.push_back([b] { Engine::Input::FeedTouchUp(kFinger, b); });
}

// Refuses an unknown name outright, since WindowShown would just keep answering false for it.
void CheckWindowName(const std::string& name, const std::string& where) {
    for (const char* known : kWindows) {
        if (name == known) {
            return;
        }
    }
    throw std::invalid_argument(where + "waitUntil: unknown window \"" + name +
                                "\" (expected UIWMain, UIWGameplay or UIWRoundEnd)");
}

bool WindowShown(const std::string& name) {
    auto* ui = Managers::Resolve<Brimlet::Core::UI::Manager::UIManager>();
    Brimlet::Core::UI::UIWindow* window =
        ui != nullptr ? ui->CurrentWindow().Value().Get() : nullptr;
    // A missing UI manager or current window counts as not shown.
    return window != nullptr && window->GetType().ShortName() == name && window->IsOpen().Value();
}

}  // namespace Veltra::App
