// Scenario steps and dump members of start-up, rounds and the developer page.
#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

namespace Veltra::App {

// A step of this family, read from the scenario file.
struct LaunchStep {
    std::string Kind;  // "debug", "debugSet" or "clickButton"
    std::string Name;  // the operation, the property, or the button
    double Value = 0.0;
};

// {"debug": NAME}, {"debugSet": {"CurrentMoney": v}} or {"debugSet": {"CurrentLevel": n}}, and
// the "button" form of {"click": ...}. False when `kind`/`arg` is not of this family; bad
// arguments throw std::invalid_argument starting with `where`.
bool ParseLaunchStep(const std::string& kind, const nlohmann::ordered_json& arg,
                     const std::string& where, LaunchStep& step);

// Runs a debug step; false with `error` when it cannot. A button click is not run here: its
// screen point comes from ScreenOfButton and the scenario taps it.
bool RunLaunchStep(const LaunchStep& step, std::string& error);
// The centre of the named button of the top window, in screen pixels; false with `error` when
// there is no top window, no such button, or it cannot be tapped now.
bool ScreenOfButton(const std::string& name, glm::vec2& screen, std::string& error);

// Adds "appInitialized", "window" (the top window's class name, or null) and "hud" ({"level",
// "money", "progress"} as the gameplay window shows them, or null without it).
void AddLaunchState(nlohmann::ordered_json& state);

}  // namespace Veltra::App
