// The preset map, per run, filled from configuration on load or on first demand.
#include "game/utilities/animation_curves/curves.h"

#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/storage/assets.h"

namespace Veltra::Utilities::AnimationCurves {
namespace {

struct State {
    uint64_t RuntimeId = 0;
    std::optional<Configs::CurvesDictionary> Presets;
    bool FillHooked = false;
};

State& CurrentState() {
    static State state;
    const uint64_t id = Engine::Runtime::Current().Id();
    if (state.RuntimeId != id) {
        state = State{};
        state.RuntimeId = id;
    }
    return state;
}

}  // namespace

void Curves::WriteStaticFields() {
    auto config = Engine::Assets::FindFirst<Configs::CurvesConfig>();
    if (!config) {
        Engine::Log::Error(
            "[Curves]: Couldn't initialize values! No instance of CurvesConfig found in project.");
        return;
    }
    CurrentState().Presets = config->CurvePresets;
}

const Engine::AnimationCurve* Curves::GetPreset(Configs::CurveType presetType) {
    State& state = CurrentState();
    if (!state.Presets) {
        WriteStaticFields();
        if (!state.Presets) {
            return nullptr;
        }
    }
    if (const Engine::AnimationCurve* curve = state.Presets->TryGet(presetType)) {
        return curve;
    }
    Engine::Log::Error(std::string("[Curves]: Preset ") + Configs::CurveTypeName(presetType) +
                       " is not stated in config.");
    return nullptr;
}

void Curves::FillAfterFirstSceneLoad() {
    State& state = CurrentState();
    if (state.FillHooked) {
        return;
    }
    state.FillHooked = true;
    Engine::SceneManager::AddSceneLoadedListener([first = true](Engine::Scene&) mutable {
        if (first) {
            first = false;
            WriteStaticFields();
        }
    });
}

}  // namespace Veltra::Utilities::AnimationCurves
