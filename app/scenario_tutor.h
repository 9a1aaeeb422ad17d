// Scenario steps and dump members of the tutorial: taps and drags at screen points (where the
// finger points), the stored stage and the finger.
#pragma once

#include <deque>
#include <nlohmann/json.hpp>
#include <string>

#include <glm/vec2.hpp>

#include "app/scenario_camera.h"

namespace Veltra::App {

//   {"tapAt": [x, y]}                       a tap at a screen point (pixels, origin lower left)
//   {"dragAt": {"from": [x, y], "to": [x, y]}}  a finger dragged between two screen points
struct ScreenStep {
    bool Drag = false;
    glm::vec2 From{0.0f};
    glm::vec2 To{0.0f};
};

// True when `kind` is one of the steps above (read into `step`); throws invalid_argument
// naming `where` for a malformed one.
bool ReadScreenStep(const std::string& kind, const nlohmann::ordered_json& arg,
                    const std::string& where, ScreenStep& step);
void PlanScreenStep(const ScreenStep& step, std::deque<FrameInput>& frames);

// Adds "tutorialStage" (the stored value) and "finger" ({shown, x, y} in screen pixels, or null
// while the finger panel is hidden), and "flyingItems" (coins in flight).
void AddTutorState(nlohmann::ordered_json& state);

}  // namespace Veltra::App
