// Scenario steps for playing a round by hand: a held joystick finger, and waiting for a window.
#pragma once

#include <deque>
#include <nlohmann/json.hpp>
#include <string>

#include <glm/vec2.hpp>

#include "app/scenario_camera.h"

namespace Veltra::App {

//   {"stick": {"from": [x, y], "to": [x, y], "seconds": s}}
//       a finger pressed at `from`, dragged to `to`, held there for s seconds of game time and
//       released; the points must lie on the screen
//   {"waitUntil": {"window": "UIWRoundEnd", "timeout": s}}
//       until that window is the one shown and open (fails after s)
struct StickStep {
    glm::vec2 From{0.0f};
    glm::vec2 To{0.0f};
    double Seconds = 0.0;
};

// True when `kind` is "stick" (read into `step`); throws invalid_argument naming `where` for a
// malformed one. `screen` is the screen's size in pixels.
bool ReadStickStep(const std::string& kind, const nlohmann::ordered_json& arg,
                   const std::string& where, glm::vec2 screen, StickStep& step);
void PlanStickStep(const StickStep& step, std::deque<FrameInput>& frames);

// The windows a waitUntil may name; throws invalid_argument naming `where` for another.
void CheckWindowName(const std::string& name, const std::string& where);
// The named window is the current one and open.
bool WindowShown(const std::string& name);

}  // namespace Veltra::App
