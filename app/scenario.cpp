// Reading scenarios and playing them against the running main scene.
#include "app/scenario.h"
#include "app/scenario_animation.h"
#include "app/scenario_camera.h"
#include "app/scenario_kit_state.h"
#include "app/scenario_launch.h"
#include "app/scenario_play.h"
#include "app/scenario_render3d.h"
#include "app/scenario_roads.h"
#include "app/scenario_settings.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/storage/json_serializer.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/components/map_components.h"
#include "game/ui/hud/ui_locked_land_taps.h"

namespace Veltra::App {
namespace {

using Brimlet::Core::ManagersCore::Managers;
using nlohmann::ordered_json;

// Turns a JSON script into steps and plays them on the running game, mostly as made-up touches.
// Load reads the file, FromText parses it and Append checks each step, so a malformed step is
// refused before play starts. In play, BeforeFrame feeds at most one entry from each of the queues
// _pointer and _frames, and AfterFrame sits out a wait and then starts steps through Begin until
// one leaves something pending. Fail keeps the first error and drops the remaining steps. State
// gathers a picture of the game for dump steps.
constexpr int64_t kFinger = 1;
// With the touch down before them and the release after, the twelve moves make a drag last 14
// frames.
constexpr int kDragFrames = 12;

const char* StateName(Components::AreaState state) {
    // There is no default case, so a compiler that warns about unhandled enum values can point out
    // a newly added state. A value outside the enum falls through to "Unknown".
    switch (state) {
        case Components::AreaState::Hidden:
            return "Hidden";
        case Components::AreaState::Unlocked:
            return "Unlocked";
        case Components::AreaState::Locked:
            return "Locked";
        case Components::AreaState::CanUnlockForMoney:
            return "CanUnlockForMoney";
        case Components::AreaState::CanUnlockForFree:
            return "CanUnlockForFree";
    }
    return "Unknown";
}

}  // namespace

// Returns null with `error` set when the file is refused or a step is wrong. `screen` is only
// passed on; Append needs it for stick steps.
std::unique_ptr<Scenario> Scenario::Load(const std::string& path, std::string& error,
                                         glm::vec2 screen) {
    std::error_code ec;
    // The overload with an error code does not throw on a file system error. `ec` is not looked
    // at: a missing path passes both checks below and is reported when opening fails.
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status)) {
        error = path + ": is a folder, not a scenario file";
        return nullptr;
    }
    // A device or a pipe could give text without end, or none ever.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        error = path + ": is not a regular file; a scenario is read from a file";
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened";
        return nullptr;
    }
    std::string text;
    char buffer[65536];
    // The last, short read puts the stream in a failed state but still delivers bytes, so the loop
    // tests gcount and not the stream. It stops once the limit is passed, so at most one buffer
    // beyond the limit is held in memory.
    while (text.size() <= kMaxScriptBytes && in.read(buffer, sizeof buffer).gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
    }
    if (text.size() > kMaxScriptBytes) {
        error = path + ": is longer than the " + std::to_string(kMaxScriptBytes / (1024 * 1024)) +
                " MiB a scenario may be";
        return nullptr;
    }
    // Reaching the end of the file also sets the fail bit, so only bad() tells a real read error
    // from a normal finish.
    if (in.bad()) {
        error = path + ": cannot be read";
        return nullptr;
    }
    return FromText(text, path, error, screen);
}

// All or nothing: the first step that Append refuses discards the whole scenario. `path` is not
// opened here; it only names the source in messages.
std::unique_ptr<Scenario> Scenario::FromText(std::string_view text, const std::string& path,
                                             std::string& error, glm::vec2 screen) {
    ordered_json doc;
    try {
        doc = Engine::Json::Parse(text);
    } catch (const Engine::Json::ReadError& e) {
        error = path + ": " + e.what();
        return nullptr;
    }
    if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
        error = path + ": expected an object with an array \"steps\"";
        return nullptr;
    }
    auto scenario = std::unique_ptr<Scenario>(new Scenario());
    scenario->_path = path;
    scenario->_screen = screen;
    const auto& steps = doc["steps"];
    for (size_t i = 0; i < steps.size(); ++i) {
        // Steps are counted from 1 in messages, as Fail also does during play.
        const std::string where = path + ": step " + std::to_string(i + 1) + ": ";
        if (!scenario->Append(steps[i], where, error)) {
            return nullptr;
        }
    }
    return scenario;
}

// Checks one step and adds it to _steps. The helpers throw std::invalid_argument, which is caught
// below and becomes `error` and a false result; the step is stored only when it is complete, so a
// refused one leaves _steps unchanged.
bool Scenario::Append(const ordered_json& s, const std::string& where, std::string& error) {
    Step step;
    auto number = [&](const ordered_json& v, const char* what) {
        if (!v.is_number()) {
            throw std::invalid_argument(where + what + " must be a number");
        }
        return v.get<double>();
    };
    // Game time in seconds: never negative; far beyond any scenario at the top.
    auto seconds = [&](const ordered_json& v, const char* what) {
        const double value = number(v, what);
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // as well.
        if (!(value >= 0.0 && value <= 1e7)) {
            throw std::invalid_argument(where + what +
                                        " must be a number of seconds from 0 to 10000000");
        }
        return value;
    };
    // Ids and levels are whole numbers in the game's 32-bit range.
    auto whole = [&](const ordered_json& v, const char* what) {
        const double value = number(v, what);
        // The range is tested before the cast below, which would be undefined for a value int
        // cannot hold. 3.0 passes as 3, while 3.5 differs from its floor and 2147483648 is out of
        // range.
        if (!(value >= -2147483648.0 && value <= 2147483647.0) || value != std::floor(value)) {
            throw std::invalid_argument(where + what +
                                        " must be a whole number from -2147483648 to "
                                        "2147483647");
        }
        return static_cast<int>(value);
    };
    try {
        // A step is a single pair such as {"wait": 2}: the key is the kind and the value its
        // argument.
        if (!s.is_object() || s.size() != 1) {
            throw std::invalid_argument(where + "expected an object with one member");
        }
        // The one member; its key and value live in `s`, not in a temporary view of it.
        const auto member = s.begin();
        const std::string kind = member.key();
        const ordered_json& arg = member.value();
        step.Kind = kind;
        // These parsers are asked first and return early, before the chain below could refuse the
        // kind as unknown. The kind they put in Launch replaces the script's word, because Begin
        // chooses its branch by that.
        if (ParseLaunchStep(kind, arg, where, step.Launch) ||
            ParseKeyStep(kind, arg, where, step.Launch)) {
            step.Kind = step.Launch.Kind;
            _steps.push_back(std::move(step));
            return true;
        }
        auto needObject = [&] {
            if (!arg.is_object()) {
                throw std::invalid_argument(where + kind + " takes an object");
            }
        };
        if (ReadCameraStep(kind, arg, where, step.Camera)) {
            // Whatever word the script used, the step gets one common kind, so Begin needs a
            // single branch for all camera steps.
            step.Kind = "camera";
        } else if (ReadScreenStep(kind, arg, where, step.Screen)) {
            step.Kind = "screen";
        } else if (kind == "wait") {
            step.Seconds = seconds(arg, "wait");
        } else if (ReadStickStep(kind, arg, where, _screen, step.Stick)) {
            step.Kind = "stick";
        } else if (kind == "waitUntil") {
            needObject();
            // Unknown members are refused so that a misspelt "timeout" is reported and does not
            // quietly leave the default of 600 seconds in force.
            for (const auto& [key, value] : arg.items()) {
                if (key != "level" && key != "window" && key != "timeout") {
                    throw std::invalid_argument(where + "waitUntil: unknown member \"" + key +
                                                "\" (expected level or window, and timeout)");
                }
            }
            if (arg.contains("window")) {
                if (arg.contains("level")) {
                    throw std::invalid_argument(where +
                                                "waitUntil takes a level or a window, not both");
                }
                if (!arg["window"].is_string()) {
                    throw std::invalid_argument(where + "waitUntil: window must be a name");
                }
                step.Window = arg["window"].get<std::string>();
                CheckWindowName(step.Window, where);
            } else {
                // A missing level becomes a JSON null, which `whole` refuses as not a number, so
                // waitUntil without a level or a window is an error.
                step.Level = whole(arg.value("level", ordered_json()), "level");
            }
            step.Seconds = seconds(arg.value("timeout", ordered_json(600.0)), "timeout");
        } else if (kind == "click") {
            needObject();
            // The members are looked for in this order and the first one found decides; others in
            // the same object are ignored.
            if (arg.contains("building")) {
                step.Kind = "clickBuilding";
                step.Id = whole(arg["building"], "building");
            } else if (arg.contains("unlock")) {
                step.Kind = "clickUnlock";
                step.Id = whole(arg["unlock"], "unlock");
            } else if (arg.contains("lock")) {
                step.Kind = "clickLock";
                step.Id = whole(arg["lock"], "lock");
            } else if (arg.contains("land")) {
                step.Kind = "clickLand";
                step.Id = whole(arg["land"], "land");
            } else {
                throw std::invalid_argument(where +
                                            "click needs \"building\" or \"unlock\" (or \"lock\")");
            }
        } else if (kind == "drag") {
            needObject();
            // As with level above, a missing end of the drag turns into null and is refused.
            step.Id = whole(arg.value("from", ordered_json()), "from");
            step.To = whole(arg.value("to", ordered_json()), "to");
        } else if (kind == "away") {
            // Negative: the clock was set back. At most a year either way.
            step.Seconds = number(arg, "away");
            if (!(std::abs(step.Seconds) <= 366.0 * 86400.0)) {
                throw std::invalid_argument(where +
                                            "away must be a number of seconds within a year");
            }
        } else if (kind == "dump") {
            if (!arg.is_string()) {
                throw std::invalid_argument(where + "dump takes a label text");
            }
            step.Label = arg.get<std::string>();
        } else {
            throw std::invalid_argument(where + "unknown step \"" + kind + "\"");
        }
    } catch (const std::invalid_argument& e) {
        error = e.what();
        return false;
    } catch (const nlohmann::json::exception& e) {
        error = where + e.what();
        return false;
    }
    _steps.push_back(std::move(step));
    return true;
}

// With no steps, AfterFrame has nothing to start. The name takes the place of the path in failure
// messages.
std::unique_ptr<Scenario> Scenario::Empty(const std::string& name) {
    auto scenario = std::unique_ptr<Scenario>(new Scenario());
    scenario->_path = name;
    return scenario;
}

// Ends the play: with _next at the end and both queues empty, no further step starts and no more
// input is fed. Only the first message is kept, as later ones may just follow from it.
void Scenario::Fail(const std::string& message) {
    if (_failure.empty()) {
        // _next has already moved past the running step, so it equals that step's number counted
        // from 1. The message must be built before _next is set to the end.
        _failure = _path + ": step " + std::to_string(_next) + ": " + message;
    }
    _next = _steps.size();
    _pointer.clear();
    _frames.clear();
}

// Reports through `error` and not through Fail, so it can be used without a scenario. It gives
// nothing until the config, its start continent and a main camera all exist.
std::optional<glm::vec2> BuildingScreenPoint(int id, std::string& error) {
    auto* config = Managers::Resolve<AppManagers::MConfig>();
    const Engine::Camera* camera = Engine::Camera::Main();
    if (config == nullptr || config->StartContinent == nullptr || camera == nullptr) {
        error = "the map is not ready";
        return std::nullopt;
    }
    Components::CBuilding* const* building = config->StartContinent->BuildingsById.TryGet(id);
    if (building == nullptr) {
        error = "no building " + std::to_string(id);
        return std::nullopt;
    }
    const glm::vec3 p = camera->WorldToScreenPoint((*building)->GetTransform().Position());
    return glm::vec2(p.x, p.y);
}

// Turns a missing building into a failure of the whole scenario; `screen` is written only on
// success.
bool Scenario::ScreenOfBuilding(int id, glm::vec2& screen) {
    std::string error;
    const std::optional<glm::vec2> p = BuildingScreenPoint(id, error);
    if (!p) {
        Fail(error);
        return false;
    }
    screen = *p;
    return true;
}

// Finds the region by its id and projects its button's position to the screen. A missing region,
// lock, button or camera all end in the same failure message.
bool Scenario::ScreenOfUnlockButton(int regionId, glm::vec2& screen) {
    const Engine::Camera* camera = Engine::Camera::Main();
    for (Components::CRegion* region : Components::CRegion::GetAllComponents()) {
        if (region->UniqueID == regionId && region->AreaLock != nullptr &&
            region->AreaLock->EnoughButtonObject != nullptr && camera != nullptr) {
            const glm::vec3 p = camera->WorldToScreenPoint(
                region->AreaLock->EnoughButtonObject->GetTransform().Position());
            screen = {p.x, p.y};
            return true;
        }
    }
    Fail("no unlock button of region " + std::to_string(regionId));
    return false;
}

bool Scenario::ScreenOfLock(int regionId, glm::vec2& screen) {
    const Engine::Camera* camera = Engine::Camera::Main();
    for (Components::CRegion* region : Components::CRegion::GetAllComponents()) {
        if (region->UniqueID == regionId && region->AreaLock != nullptr && camera != nullptr) {
            const glm::vec3 p =
                camera->WorldToScreenPoint(region->AreaLock->GetTransform().Position());
            screen = {p.x, p.y};
            return true;
        }
    }
    Fail("no lock on region " + std::to_string(regionId));
    return false;
}

// Looks for a point that the game's own lookup, UILockedLandTaps::RegionAt, assigns to this
// region, so the tap is not aimed at a neighbour's land.
bool Scenario::ScreenOfLand(int regionId, glm::vec2& screen) {
    const Engine::Camera* camera = Engine::Camera::Main();
    for (Components::CRegion* region : Components::CRegion::GetAllComponents()) {
        if (region->UniqueID != regionId || region->AreaLock == nullptr || camera == nullptr) {
            continue;
        }
        // Bare land beside the lock, clear of its padlock and tag.
        const glm::vec3 lock = region->AreaLock->GetTransform().Position();
        // Tried in order: above, below, right, left. The first point that belongs to the region
        // wins; if none does, the scenario fails.
        for (const glm::vec3 offset : {glm::vec3(0.0f, 0.7f, 0.0f), glm::vec3(0.0f, -0.7f, 0.0f),
                                       glm::vec3(0.9f, 0.0f, 0.0f), glm::vec3(-0.9f, 0.0f, 0.0f)}) {
            const glm::vec3 at = lock + offset;
            if (UI::UILockedLandTaps::RegionAt({at.x, at.y}) == region) {
                const glm::vec3 p = camera->WorldToScreenPoint(at);
                screen = {p.x, p.y};
                return true;
            }
        }
    }
    Fail("no bare land found beside the lock of region " + std::to_string(regionId));
    return false;
}

// Starts one step. True lets AfterFrame go on to the next step if nothing is pending; false stops
// it for this frame, either because Fail was called or because an away step needs the host. Steps
// that finish at once, such as dump, leave nothing pending, so the next one can start in the same
// frame.
bool Scenario::Begin(const Step& step) {
    glm::vec2 a;
    glm::vec2 b;
    if (step.Kind == "wait") {
        // Stored as a moment, not a length: a wait of 2 begun at 5 s ends at 7 s. Zero or more
        // means a wait is in progress and -1 means none.
        _waitUntil = Engine::Time::TimeSinceStart() + step.Seconds;
    } else if (step.Kind == "waitUntil") {
        // Zero means that no level is wanted, which leaves the window name as the only condition.
        _levelWanted = step.Window.empty() ? step.Level : 0;
        _windowWanted = step.Window;
        _waitUntil = Engine::Time::TimeSinceStart() + step.Seconds;
    } else if (step.Kind == "clickBuilding" || step.Kind == "clickUnlock" ||
               step.Kind == "clickLock" || step.Kind == "clickLand") {
        const bool found = step.Kind == "clickBuilding" ? ScreenOfBuilding(step.Id, a)
                           : step.Kind == "clickUnlock" ? ScreenOfUnlockButton(step.Id, a)
                           : step.Kind == "clickLock"   ? ScreenOfLock(step.Id, a)
                                                        : ScreenOfLand(step.Id, a);
        if (!found) {
            return false;
        }
        // The second number is the phase: 0 is down, 1 is move, anything else is up. The release
        // goes out one frame after the press, so the game sees the finger held for a frame.
        _pointer = {{a, 0}, {a, 2}};
    } else if (step.Kind == "drag") {
        // Both ends are looked up before any touch is queued, so a missing building cannot leave a
        // finger down. They are not looked up again while the drag plays.
        if (!ScreenOfBuilding(step.Id, a) || !ScreenOfBuilding(step.To, b)) {
            return false;
        }
        _pointer.push_back({a, 0});
        for (int i = 1; i <= kDragFrames; ++i) {
            // Evenly spaced points, the last one on the target: from x 100 to 220 they are 110,
            // 120 and so on up to 220. Without the cast, i / kDragFrames would be 0 until the
            // final move.
            _pointer.push_back({a + (b - a) * (static_cast<float>(i) / kDragFrames), 1});
        }
        _pointer.push_back({b, 2});
    } else if (step.Kind == "camera") {
        std::string problem;
        if (!PlanCameraStep(step.Camera, _frames, problem)) {
            Fail(problem);
            return false;
        }
    } else if (step.Kind == "screen") {
        PlanScreenStep(step.Screen, _frames);
    } else if (step.Kind == "stick") {
        PlanStickStep(step.Stick, _frames);
    } else if (step.Kind == "clickButton") {
        std::string error;
        if (!ScreenOfButton(step.Launch.Name, a, error)) {
            Fail(error);
            return false;
        }
        _pointer = {{a, 0}, {a, 2}};
    } else if (step.Kind == "key") {
        // Queued and not pressed here, so that the key arrives from BeforeFrame like the other
        // input. The lambda keeps its own copy of the launch data.
        _frames.push_back([launch = step.Launch] { PressKey(launch); });
    } else if (step.Kind == "debug" || step.Kind == "debugSet") {
        std::string error;
        if (!RunLaunchStep(step.Launch, error)) {
            Fail(error);
            return false;
        }
    } else if (step.Kind == "away") {
        // While _away is set, AfterFrame starts no further step.
        _away = step.Seconds;
        // The host restarts the game before the next step.
        return false;
    } else if (step.Kind == "dump") {
        // Steps begin only once the queues are empty, so a dump after a click shows the game after
        // the frame that received the release.
        _dumps.push_back(State(step.Label));
    }
    return true;
}

// To be called ahead of the game's update, so that the frame sees the input fed here.
void Scenario::BeforeFrame() {
    if (!_frames.empty()) {
        // Taken out of the queue before it runs, so the queue is already in order whatever the
        // call does.
        const FrameInput feed = std::move(_frames.front());
        _frames.pop_front();
        feed();
    }
    if (!_pointer.empty()) {
        const Touch t = _pointer.front();
        _pointer.erase(_pointer.begin());
        if (t.Phase == 0) {
            Engine::Input::FeedTouchDown(kFinger, t.Screen);
        } else if (t.Phase == 1) {
            Engine::Input::FeedTouchMove(kFinger, t.Screen);
        } else {
            Engine::Input::FeedTouchUp(kFinger, t.Screen);
        }
    }
}

void Scenario::AfterFrame() {
    // A wait in progress holds the scenario until its time (or level) comes.
    if (_waitUntil >= 0.0) {
        // The level counts when it is reached or passed, so jumping from 3 to 5 satisfies a wait
        // for 4. A plain wait wants neither a level nor a window, so it ends by time alone.
        const bool levelReached = [&] {
            auto* data = Managers::Resolve<AppManagers::MData>();
            return _levelWanted > 0 && data != nullptr && data->CSD.Level.Value() >= _levelWanted;
        }();
        const bool windowReached = !_windowWanted.empty() && WindowShown(_windowWanted);
        // Tested before the deadline, so a condition met on the very last frame is a success and
        // not a timeout.
        if (levelReached || windowReached) {
            _waitUntil = -1.0;
            _levelWanted = 0;
            _windowWanted.clear();
        } else if (Engine::Time::TimeSinceStart() + 1e-9 < _waitUntil) {
            return;
        } else if (_levelWanted > 0) {
            Fail("level " + std::to_string(_levelWanted) + " was not reached in time");
            return;
        } else if (!_windowWanted.empty()) {
            Fail("the window " + _windowWanted + " was not shown in time");
            _windowWanted.clear();
            _waitUntil = -1.0;
            return;
        } else {
            // A plain wait that has run out is no failure; control goes on to the loop below and
            // the next step starts in this same frame.
            _waitUntil = -1.0;
        }
    }
    // Taps and drags play out one touch a frame before the next step begins.
    while (_pointer.empty() && _frames.empty() && _waitUntil < 0.0 && !_away &&
           _next < _steps.size()) {
        // Moved on before Begin runs, which is what makes the step number in Fail's message right.
        const Step& step = _steps[_next++];
        if (!Begin(step)) {
            return;
        }
    }
}

// Can be called before the game is ready: the members that come from a manager are left out while
// that manager is missing. The ordered JSON type keeps members in the order they are added, so two
// dumps can be compared line by line.
ordered_json Scenario::State(const std::string& label) const {
    ordered_json state;
    state["label"] = label;
    state["frame"] = Engine::Time::FrameCount();
    state["time"] = Engine::Time::TimeSinceStart();
    auto* data = Managers::Resolve<AppManagers::MData>();
    auto* meta = Managers::Resolve<AppManagers::MMeta>();
    if (data != nullptr) {
        const auto& csd = data->CSD;
        state["money"] = csd.Money.Value();
        state["experience"] = csd.Experience.Value();
        state["level"] = csd.Level.Value();
        state["canUnlockRegionsCount"] = csd.CanUnlockRegionsCount.Value();
        state["unlockedRegions"] = csd.UnlockedRegions;
        state["roads"] = csd.ConstructedRoads.size();
    }
    if (meta != nullptr) {
        state["expToNextLevel"] = meta->ExpToNextLvl;
    }
    ordered_json regions = ordered_json::object();
    for (const Components::CRegion* region : Components::CRegion::GetAllComponents()) {
        // JSON keys are text, so the id is converted; if two regions shared an id, the later one
        // would replace the earlier.
        regions[std::to_string(region->UniqueID)] = StateName(region->CurrentState.Value());
    }
    state["regions"] = regions;
    // Each helper adds its own part to the same object, so the order of these calls is also the
    // order of the parts in the dump.
    AddRoadsAndCities(state);
    AddCameraAndPopups(state);
    AddLaunchState(state);
    AddTutorState(state);
    AddPlayState(state);
    AddRender3DState(state);
    AddAnimatorsState(state);
    AddSettingsState(state);
    AddKitState(state);
    return state;
}

}  // namespace Veltra::App
