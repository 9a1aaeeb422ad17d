// Scenario steps and dump members of the map camera and the map popups.
#pragma once

#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include <glm/vec2.hpp>

namespace Veltra::App {

// One step:
//   {"pan": {"dx": px, "dy": px}}             a finger dragged that far over the empty map
//   {"pinch": {"from": px, "to": px}}         two fingers whose distance goes from one to the other
//   {"wheel": notches}                        the mouse wheel, positive away from the player
//   {"click": {"popupButton": NAME}}          a tap on a button of the shown map popup
//                                             ("upgrade": the city popup's upgrade button)
struct CameraStep {
    enum class Kind { None, Pan, Pinch, Wheel, PopupButton };
    Kind What = Kind::None;
    glm::vec2 Delta{0.0f};
    float From = 0.0f;
    float To = 0.0f;
    float Notches = 0.0f;
    std::string Button;
};

// The input of one frame, fed before the frame runs.
using FrameInput = std::function<void()>;

// Reads a step of one of the kinds above into `step` (for "click", only the popupButton form);
// false when the step is of another kind. A bad argument throws std::invalid_argument with
// `where` in front.
bool ReadCameraStep(const std::string& kind, const nlohmann::ordered_json& arg,
                    const std::string& where, CameraStep& step);

// Appends the frames that play `step` now; false with `error` when it cannot be played (no
// camera, no popup with that button shown).
bool PlanCameraStep(const CameraStep& step, std::deque<FrameInput>& frames, std::string& error);

// Adds "camera" (x, y, size, controlled, and the bounds, zoom limits and aspect in force) and
// "popups" (the class names of the shown map popups).
void AddCameraAndPopups(nlohmann::ordered_json& state);

}  // namespace Veltra::App
