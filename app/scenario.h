// Scenarios: scripted play for tests and designers - waits, taps and drags on map objects, and
// state dumps, read from a JSON file and run headless frame by frame.
#pragma once

#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "app/scenario_camera.h"
#include "app/scenario_launch.h"
#include "app/scenario_steps_kit.h"
#include "app/scenario_tutor.h"

namespace Veltra::App {

// The file is an object with "steps", each one of:
//   {"wait": seconds}                             game time
//   {"waitUntil": {"level": n, "timeout": s}}     until the level reaches n (fails after s)
//   {"click": {"building": id}}                   a tap on a building
//   {"click": {"unlock": regionId}}               a tap on a region's unlock button
//   {"click": {"lock": regionId}}                 a tap on a region's padlock or price tag
//   {"click": {"land": regionId}}                 a tap on a region's land beside its lock
//   {"drag": {"from": id, "to": id}}              a finger dragged from one building to another
//   {"click": {"button": name}}                   a tap on a named button of the top window
//   {"key": "back"}                               the back key (Escape) pressed once
//   {"debug": name}                               one of the developer page's operations
//   {"debugSet": {"CurrentMoney": v}}             a developer page value (or "CurrentLevel")
//   {"tapAt": [x, y]}, {"dragAt": {...}}          touches at screen points (scenario_tutor.h)
//   {"stick": {...}}, {"waitUntil": {"window": ...}}  a held finger, a window
//   (scenario_steps_kit.h)
//   {"away": seconds}                             quit, let the time pass, start again
//   {"dump": "label"}                             the economy and region states, as JSON
// Where building `id` of the start continent is on the screen (pixels, origin lower left);
// nothing, with `error` saying why, when the map is not ready or has no such building.
std::optional<glm::vec2> BuildingScreenPoint(int id, std::string& error);

class Scenario {
public:
    // The longest scenario file read; anything longer, and anything not a regular file, is
    // refused before it is read to the end.
    static constexpr size_t kMaxScriptBytes = 16 * 1024 * 1024;
    // Null with `error` naming the file and the step at fault. Screen points must lie within
    // `screen` (pixels).
    static std::unique_ptr<Scenario> Load(const std::string& path, std::string& error,
                                          glm::vec2 screen = glm::vec2(540.0f, 960.0f));
    // A scenario with no steps yet, for a player that decides its steps as it goes.
    static std::unique_ptr<Scenario> Empty(const std::string& name);
    // Adds one step of the file's form; false with `error` (prefixed by `where`) when it is bad.
    bool Append(const nlohmann::ordered_json& step, const std::string& where, std::string& error);
    // The same from a file's text; `path` names it in errors.
    static std::unique_ptr<Scenario> FromText(std::string_view text, const std::string& path,
                                              std::string& error,
                                              glm::vec2 screen = glm::vec2(540.0f, 960.0f));

    // Feeds this frame's pointer input; call after the frame's events and before its step.
    void BeforeFrame();
    // Takes dumps and moves on; call after the frame's step.
    void AfterFrame();
    bool Finished() const {  // A last wait is played out too.
        return _next >= _steps.size() && _pointer.empty() && _frames.empty() && _waitUntil < 0.0 &&
               !_away;
    }
    // An "away" step asks the host to end the game as a quit would, move the stored time of its
    // last save back by the seconds given (forward when negative) and start it again; the
    // scenario goes on in the new run. Taken once.
    std::optional<double> TakeAway() {
        std::optional<double> away = _away;
        _away.reset();
        return away;
    }
    // A step that could not be carried out (an unknown building, a time-out); empty if none.
    const std::string& Failure() const { return _failure; }
    const nlohmann::ordered_json& Dumps() const { return _dumps; }
    // What a dump step labelled `label` would write now.
    nlohmann::ordered_json State(const std::string& label) const;

private:
    struct Step {
        std::string Kind;
        double Seconds = 0.0;
        int Id = 0;
        int To = 0;
        int Level = 0;
        std::string Label;
        CameraStep Camera;
        LaunchStep Launch;
        ScreenStep Screen;
        StickStep Stick;
        std::string Window;  // waitUntil a window
    };
    // A planned touch: where the finger is on a coming frame, and whether it goes down or up.
    struct Touch {
        glm::vec2 Screen;
        int Phase;  // 0 down, 1 move, 2 up
    };

    bool Begin(const Step& step);
    bool ScreenOfBuilding(int id, glm::vec2& screen);
    bool ScreenOfUnlockButton(int regionId, glm::vec2& screen);
    // The region's lock holder: its padlock, or its price tag.
    bool ScreenOfLock(int regionId, glm::vec2& screen);
    // Bare land of the region beside its lock.
    bool ScreenOfLand(int regionId, glm::vec2& screen);
    void Fail(const std::string& message);

    std::string _path;
    std::vector<Step> _steps;
    size_t _next = 0;
    double _waitUntil = -1.0;
    std::optional<double> _away;
    int _levelWanted = 0;
    std::string _windowWanted;
    glm::vec2 _screen{540.0f, 960.0f};
    std::vector<Touch> _pointer;     // consumed one per frame
    std::deque<FrameInput> _frames;  // likewise, for the camera and popup steps
    std::string _failure;
    nlohmann::ordered_json _dumps = nlohmann::ordered_json::array();
};

}  // namespace Veltra::App
