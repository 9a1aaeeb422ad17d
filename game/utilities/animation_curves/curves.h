// Curves: the shared easing curve presets, filled from the loaded CurvesConfig.
#pragma once

#include "engine/core/animation_curve.h"
#include "game/configs/curves_config.h"

namespace Veltra::Utilities::AnimationCurves {

class Curves {
public:
    // Fills the presets from the first loaded CurvesConfig; without one, logs an error and
    // leaves them unfilled.
    static void WriteStaticFields();
    // The configured curve, or null (filling first if needed; a missing type is an error).
    static const Engine::AnimationCurve* GetPreset(Configs::CurveType presetType);

    static const Engine::AnimationCurve* EaseInOut() {
        return GetPreset(Configs::CurveType::EaseInOut);
    }
    static const Engine::AnimationCurve* SlowIn() { return GetPreset(Configs::CurveType::SlowIn); }
    static const Engine::AnimationCurve* FastIn() { return GetPreset(Configs::CurveType::FastIn); }

    // Fills the presets once the first scene of the run has been loaded.
    static void FillAfterFirstSceneLoad();
};

}  // namespace Veltra::Utilities::AnimationCurves
