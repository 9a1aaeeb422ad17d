// CurvesConfig: the shared easing curves, one per curve type.
#pragma once

#include <tuple>

#include "engine/core/animation_curve.h"
#include "engine/reactive/serialized_map.h"
#include "engine/storage/json_fields.h"

namespace Veltra::Configs {

// Keys the shared easing curves by type and binds the map to one JSON member.
enum class CurveType : int32_t { EaseInOut = 0, SlowIn = 1, FastIn = 2 };

const char* CurveTypeName(CurveType type);

using CurvesDictionary = Engine::SerializedMap<CurveType, Engine::AnimationCurve>;

struct CurvesConfig {
    CurvesDictionary CurvePresets;

    // The string is the member's name in the file, so it must stay when the C++ field is renamed.
    static constexpr auto JsonFields() {
        return std::make_tuple(Engine::Json::Field("CurvePresets", &CurvesConfig::CurvePresets));
    }
};

}  // namespace Veltra::Configs
