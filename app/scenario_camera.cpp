// Camera and popup steps as fingers, a mouse wheel and taps; the camera and popup dump members.
#include "app/scenario_camera.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"
#include "engine/input/backdrop_raycaster.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "framework/core/ui/ui_panel.h"
#include "framework/utilities/mb_with_log.h"
#include "game/app_managers/m_camera.h"
#include "game/interfaces/i_in_game_popup.h"
#include "game/ui/popups/ui_p_city_upgrade_popup.h"

namespace Veltra::App {
namespace {

using Brimlet::Core::ManagersCore::Managers;
using nlohmann::ordered_json;

// Turns scenario steps for the camera and the popups into a queue of small functions, each feeding
// one frame's touches or wheel movement to the input system. ReadCameraStep checks the JSON and
// fills a CameraStep; PlanCameraStep later queues its frames, looking up screen size and buttons
// as they are at that moment. The code here never moves the camera itself, it only supplies input.
// AddCameraAndPopups stands apart from this path and reads the resulting state into a dump.
constexpr int64_t kFirstFinger = 11;
constexpr int64_t kSecondFinger = 12;
// Counts only the moves between press and release, so one stroke or pinch takes 14 frames: one
// down, twelve moves, one up. A larger number gives a slower gesture with smaller steps.
constexpr int kGestureFrames = 12;

// A missing member reaches this as a null value and fails the same test as a string would. The
// message joins `where` and `what` directly, so `where` has to end with its own separator.
float Number(const ordered_json& v, const std::string& where, const char* what) {
    if (!v.is_number()) {
        throw std::invalid_argument(where + what + " must be a number");
    }
    return v.get<float>();
}

glm::vec2 ScreenSize() {
    return {static_cast<float>(Engine::Screen::Width()),
            static_cast<float>(Engine::Screen::Height())};
}

// Whether a press at `p` lands on the empty map (nothing but the catcher behind it).
bool OnEmptyMap(glm::vec2 p) {
    // Only the first hit counts: if anything comes ahead of the backdrop catcher in the list, the
    // press would go to that object instead of the map. No event system or no hit at all also
    // means no.
    const Engine::EventSystem* events = Engine::EventSystem::Current();
    if (events == nullptr) {
        return false;
    }
    std::vector<Engine::RaycastResult> hits;
    events->RaycastAll(p, hits);
    return !hits.empty() && dynamic_cast<const Engine::BackdropRaycaster*>(hits.front().Module);
}

// A start point near the middle from which the whole drag stays on screen and that presses on
// the empty map.
bool EmptyStart(glm::vec2 delta, glm::vec2& start) {
    // Tries the point that centres the whole stroke on the screen, then rings around it 30 pixels
    // apart. Ring r has 8r points, so ring 2 tests 16 points at 60 pixels, and the search ends
    // after ring 11, at 330 pixels. For a width of 1000 and a delta of 500, the first try runs
    // from x 250 to 750.
    const glm::vec2 screen = ScreenSize();
    const glm::vec2 middle = screen * 0.5f - delta * 0.5f;
    for (int ring = 0; ring < 12; ++ring) {
        for (int i = 0; i < std::max(1, ring * 8); ++i) {
            const float angle = static_cast<float>(i) * 6.2831853f / std::max(1.0f, ring * 8.0f);
            const glm::vec2 p = middle + static_cast<float>(ring) * 30.0f *
                                             glm::vec2(std::cos(angle), std::sin(angle));
            const glm::vec2 end = p + delta;
            // The start keeps one pixel clear of the screen edge, while the end only has to be on
            // the screen. What lies under the end does not matter, since only the press is tested
            // against the map.
            const bool inside = p.x >= 1.0f && p.y >= 1.0f && p.x < screen.x - 1.0f &&
                                p.y < screen.y - 1.0f && end.x >= 0.0f && end.y >= 0.0f &&
                                end.x < screen.x && end.y < screen.y;
            if (inside && OnEmptyMap(p)) {
                start = p;
                return true;
            }
        }
    }
    return false;
}

// One stroke of a finger from `start`; the frames go to the front of the plan, before any
// later stroke.
void PlanStroke(glm::vec2 start, glm::vec2 delta, std::deque<FrameInput>& frames) {
    // Built in a separate list first so that the whole stroke can be put in front in one insert
    // and keeps its order. The functions copy their points, because they run on later frames when
    // these locals are gone.
    std::vector<FrameInput> stroke;
    stroke.push_back([start] { Engine::Input::FeedTouchDown(kFirstFinger, start); });
    for (int i = 1; i <= kGestureFrames; ++i) {
        const glm::vec2 p = start + delta * (static_cast<float>(i) / kGestureFrames);
        stroke.push_back([p] { Engine::Input::FeedTouchMove(kFirstFinger, p); });
    }
    const glm::vec2 end = start + delta;
    stroke.push_back([end] { Engine::Input::FeedTouchUp(kFirstFinger, end); });
    // With three strokes, the queue behind the first one holds two finder frames. When the first
    // finder runs, its 14 frames must go ahead of the second finder, or that one would start a new
    // stroke too early.
    frames.insert(frames.begin(), stroke.begin(), stroke.end());
}

// A pan longer than a finger can travel on the screen is several strokes; each finds its empty
// start spot when it begins, on the map as the previous stroke left it.
bool PlanPan(glm::vec2 delta, std::deque<FrameInput>& frames, std::string& error) {
    // One stroke covers at most 60 percent of the screen on each axis, which leaves room to shift
    // the start away from map objects. On a screen 1000 wide, a dx of 1500 gives a ratio of 2.5,
    // so three strokes of 500 each. The axis needing more strokes decides, and both axes are
    // divided by the same count, which keeps the direction.
    const glm::vec2 reach = ScreenSize() * 0.6f;
    const int strokes = static_cast<int>(std::max(
        {1.0f, std::ceil(std::abs(delta.x) / reach.x), std::ceil(std::abs(delta.y) / reach.y)}));
    const glm::vec2 part = delta / static_cast<float>(strokes);
    glm::vec2 start;
    // Only the first start is searched for here, so a map with no free spot fails the step before
    // anything is queued.
    if (!EmptyStart(part, start)) {
        error = "no empty spot of the map to pan from";
        return false;
    }
    PlanStroke(start, part, frames);
    for (int i = 1; i < strokes; ++i) {
        // A frame between strokes finds the next start and plans the stroke in front of the rest.
        frames.push_back([part, &frames] {
            glm::vec2 next;
            if (EmptyStart(part, next)) {
                PlanStroke(next, part, frames);
            }
        });
    }
    return true;
}

// Both fingers move apart (or together) symmetrically about the middle of the screen.
void PlanPinch(float from, float to, std::deque<FrameInput>& frames) {
    // The middle is fixed when the step is planned, and every frame works from a copy of it. The
    // fingers stay level with each other, each at half the distance: going from 100 to 340 adds 20
    // per frame, so the first move puts them 60 pixels either side of the middle.
    const glm::vec2 middle = ScreenSize() * 0.5f;
    auto at = [middle](float distance, int finger) {
        return middle + glm::vec2(finger == 0 ? -distance / 2.0f : distance / 2.0f, 0.0f);
    };
    frames.push_back([=] {
        Engine::Input::FeedTouchDown(kFirstFinger, at(from, 0));
        Engine::Input::FeedTouchDown(kSecondFinger, at(from, 1));
    });
    for (int i = 1; i <= kGestureFrames; ++i) {
        const float d = from + (to - from) * (static_cast<float>(i) / kGestureFrames);
        frames.push_back([=] {
            Engine::Input::FeedTouchMove(kFirstFinger, at(d, 0));
            Engine::Input::FeedTouchMove(kSecondFinger, at(d, 1));
        });
    }
    frames.push_back([=] {
        Engine::Input::FeedTouchUp(kFirstFinger, at(to, 0));
        Engine::Input::FeedTouchUp(kSecondFinger, at(to, 1));
    });
}

// The shown popup's button of that name, in the look that is on screen.
const Engine::Button* PopupButton(const std::string& name) {
    auto* ui = Managers::Resolve<Brimlet::Core::UI::Manager::UIManager>();
    if (ui == nullptr || name != "upgrade") {
        return nullptr;
    }
    auto* city = ui->ResolveUIEntity<UI::UIPCityUpgradePopup>();
    if (city == nullptr || !city->IsOpen().Value()) {
        return nullptr;
    }
    // The popup has one button for each look, and the active one is the one that can be tapped. A
    // popup that is open with neither active gives null, like one that is closed.
    for (const Engine::Button* b : {city->UpgradeButtonEnough, city->UpgradeButtonNotEnough}) {
        if (b != nullptr && b->GetGameObject().ActiveInHierarchy()) {
            return b;
        }
    }
    return nullptr;
}

// Takes the name from the object's runtime type, so a panel held through its base class still
// reports its own class.
std::string ShortName(const Brimlet::Core::UI::UIPanel& panel) {
    return std::string(Brimlet::Utilities::ShortClassName(Engine::RuntimeTypeName(typeid(panel))));
}

}  // namespace

// Returns false without touching `step` when the kind belongs to another reader, so the caller can
// offer the same step elsewhere. An exception means the kind was recognised but its argument is
// bad.
bool ReadCameraStep(const std::string& kind, const ordered_json& arg, const std::string& where,
                    CameraStep& step) {
    // Must run before arg.value, which on anything but an object throws the JSON library's own
    // error type instead of std::invalid_argument.
    auto needObject = [&] {
        if (!arg.is_object()) {
            throw std::invalid_argument(where + kind + " takes an object");
        }
    };
    if (kind == "pan") {
        needObject();
        step.What = CameraStep::Kind::Pan;
        step.Delta = {Number(arg.value("dx", ordered_json()), where, "dx"),
                      Number(arg.value("dy", ordered_json()), where, "dy")};
    } else if (kind == "pinch") {
        needObject();
        step.What = CameraStep::Kind::Pinch;
        step.From = Number(arg.value("from", ordered_json()), where, "from");
        step.To = Number(arg.value("to", ordered_json()), where, "to");
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // distances.
        if (!(step.From > 0.0f) || !(step.To > 0.0f)) {
            throw std::invalid_argument(where + "pinch distances must be positive");
        }
    } else if (kind == "wheel") {
        step.What = CameraStep::Kind::Wheel;
        step.Notches = Number(arg, where, "wheel");
    } else if (kind == "click" && arg.is_object() && arg.contains("popupButton")) {
        if (!arg["popupButton"].is_string()) {
            throw std::invalid_argument(where + "popupButton must be a button name");
        }
        step.What = CameraStep::Kind::PopupButton;
        step.Button = arg["popupButton"].get<std::string>();
    } else {
        return false;
    }
    return true;
}

bool PlanCameraStep(const CameraStep& step, std::deque<FrameInput>& frames, std::string& error) {
    switch (step.What) {
        case CameraStep::Kind::Pan:
            return PlanPan(step.Delta, frames, error);
        case CameraStep::Kind::Pinch:
            PlanPinch(step.From, step.To, frames);
            return true;
        case CameraStep::Kind::Wheel: {
            const float notches = step.Notches;
            frames.push_back([notches] { Engine::Input::FeedMouseScroll({0.0f, notches}); });
            return true;
        }
        // The button is looked up when the step starts, not when it is read, because the popup may
        // be opened by an earlier step. The tap point is fixed here and used for both frames,
        // press and release.
        case CameraStep::Kind::PopupButton: {
            const Engine::Button* button = PopupButton(step.Button);
            const auto* rect =
                button != nullptr ? button->GetComponent<Engine::RectTransform>() : nullptr;
            if (rect == nullptr) {
                error = "no shown popup has a button \"" + step.Button + "\"";
                return false;
            }
            const glm::vec2 p = rect->ScreenRect().Center();
            frames.push_back([p] { Engine::Input::FeedTouchDown(kFirstFinger, p); });
            frames.push_back([p] { Engine::Input::FeedTouchUp(kFirstFinger, p); });
            return true;
        }
        case CameraStep::Kind::None:
            break;
    }
    error = "not a camera step";
    return false;
}

void AddCameraAndPopups(ordered_json& state) {
    if (const auto* camera = AppManagers::MCamera::Resolve()) {
        const Engine::Transform* t = camera->CamTrans();
        // Without a camera transform the position is reported as zero, and without a main camera
        // the aspect is 1, so the member keeps the same shape. Only a missing camera manager makes
        // the whole member null.
        const glm::vec3 p = t != nullptr ? t->LocalPosition() : glm::vec3(0.0f);
        const glm::vec4 b = camera->CameraBoundsRect();
        const glm::vec2 limits = camera->MinMaxZoomSize();
        state["camera"] = {
            {"x", p.x},
            {"y", p.y},
            {"size", camera->OrthographicSize()},
            {"controlled", camera->CameraIsControlled},
            {"bounds", {b.x, b.y, b.z, b.w}},
            {"zoomLimits", {limits.x, limits.y}},
            {"aspect", camera->MainCamera() != nullptr ? camera->MainCamera()->Aspect() : 1.0f}};
    } else {
        state["camera"] = nullptr;
    }
    // Stays an empty array, not null, when there is no UI manager or no map popup is shown. Other
    // panels are left out, and a panel passing both tests is listed once.
    ordered_json popups = ordered_json::array();
    if (auto* ui = Managers::Resolve<Brimlet::Core::UI::Manager::UIManager>()) {
        for (const Brimlet::Core::UI::UIPanel* panel : ui->ShowedPanels()) {
            if (dynamic_cast<const Interfaces::IInGamePopup*>(panel) != nullptr ||
                dynamic_cast<const UI::UIPCityUpgradePopup*>(panel) != nullptr) {
                popups.push_back(ShortName(*panel));
            }
        }
    }
    state["popups"] = popups;
}

}  // namespace Veltra::App
