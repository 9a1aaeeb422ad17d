// The preset map, per run, filled from configuration on load or on first demand.
#include "game/utilities/animation_curves/curves.h"

#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/per_run.h"
#include "engine/core/scene.h"
#include "engine/storage/assets.h"

namespace Veltra::Utilities::AnimationCurves {
namespace {

// Keeps the curve presets of the current run and looks them up by type. They come from the first
// CurvesConfig found, either when a scene loads after FillAfterFirstSceneLoad or at the first
// GetPreset that finds them unfilled. Both paths go through WriteStaticFields, which replaces the
// whole set.
struct State {
    std::optional<Configs::CurvesDictionary> Presets;
    bool FillHooked = false;
};

// A new run (a new runtime) starts unfilled.
State& CurrentState() {
    static Engine::PerRun<State> state;
    return state.Get();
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
        // Still unfilled means no config was found. Nothing records the failure, so the next
        // request tries again and logs again.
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
    // Repeated calls within a run must not add more listeners.
    if (state.FillHooked) {
        return;
    }
    state.FillHooked = true;
    // The flag lives inside the listener, so later scene loads don't fill again.
    Engine::SceneManager::AddSceneLoadedListener([first = true](Engine::Scene&) mutable {
        if (first) {
            first = false;
            WriteStaticFields();
        }
    });
}

}  // namespace Veltra::Utilities::AnimationCurves
