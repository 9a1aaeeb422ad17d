// VibrationsConfig: the vibration played for each kind of game event.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <tuple>

#include "engine/reactive/serialized_map.h"
#include "engine/services/haptics.h"
#include "engine/storage/json_fields.h"

namespace Veltra::Configs {

enum class VibrationsTypes : int32_t {
    UIButtonClick = 1,
    LightImpact = 2,
    MediumImpact = 3,
    HeavyImpact = 4,
};

const char* ToString(VibrationsTypes type);

struct VibrationParameters {
    Engine::HapticType HapticType = Engine::HapticType::None;
    bool UseCustom = false;
    int32_t Duration = 0;  // milliseconds
    int32_t Strength = 0;  // amplitude, 1..255

    static constexpr auto JsonFields() {
        using P = VibrationParameters;
        using Engine::Json::Field;
        return std::make_tuple(Field("HapticType", &P::HapticType),
                               Field("UseCustom", &P::UseCustom), Field("Duration", &P::Duration),
                               Field("Strength", &P::Strength));
    }
};

using VibrationsDictionary = Engine::SerializedMap<VibrationsTypes, VibrationParameters>;

struct VibrationsConfig {
    VibrationsDictionary Vibrations;

    static constexpr auto JsonFields() {
        return std::make_tuple(Engine::Json::Field("Vibrations", &VibrationsConfig::Vibrations));
    }
};

// Reads the file; a bad file, an unknown type or preset, or a custom vibration without a length
// or strength in range throws Engine::AssetError naming the file and the entry.
std::shared_ptr<const VibrationsConfig> LoadVibrationsConfig(const std::filesystem::path& file);
// The same, logging the error and giving null instead of throwing.
std::shared_ptr<const VibrationsConfig> TryLoadVibrationsConfig(const std::filesystem::path& file);

}  // namespace Veltra::Configs
