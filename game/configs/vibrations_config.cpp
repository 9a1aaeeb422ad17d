// Reading and checking the vibration table.
#include "game/configs/vibrations_config.h"

#include <string>

#include "engine/core/log.h"
#include "engine/storage/json_asset.h"

namespace Veltra::Configs {

// Reads the vibration table and refuses it as a whole at the first bad entry. The strict loader
// throws with the file and entry in the message; the lenient one wraps it, logs that message and
// returns null, so its callers must test the pointer.
const char* ToString(VibrationsTypes type) {
    switch (type) {
        case VibrationsTypes::UIButtonClick:
            return "UIButtonClick";
        case VibrationsTypes::LightImpact:
            return "LightImpact";
        case VibrationsTypes::MediumImpact:
            return "MediumImpact";
        case VibrationsTypes::HeavyImpact:
            return "HeavyImpact";
    }
    return "Unknown";
}

std::shared_ptr<const VibrationsConfig> LoadVibrationsConfig(const std::filesystem::path& file) {
    auto config = Engine::LoadJsonAsset<VibrationsConfig>(file);
    size_t index = 0;
    for (const auto& [type, parameters] : config->Vibrations) {
        // Built for every entry, good or bad, because the increment inside it keeps the index in
        // step; entries count from 0.
        const std::string where =
            file.string() + ": member \"Vibrations\" entry " + std::to_string(index++) + ": ";
        const auto kind = static_cast<int32_t>(type);
        // An enum can hold any number of its underlying type, so the range is tested by hand; 0 is
        // refused, as the kinds start at 1.
        if (kind < static_cast<int32_t>(VibrationsTypes::UIButtonClick) ||
            kind > static_cast<int32_t>(VibrationsTypes::HeavyImpact)) {
            throw Engine::AssetError(where + "unknown vibration type " + std::to_string(kind));
        }
        const auto preset = static_cast<int32_t>(parameters.HapticType);
        // Relies on None being the highest HapticType; a preset numbered after it would be
        // refused.
        if (preset < 0 || preset > static_cast<int32_t>(Engine::HapticType::None)) {
            throw Engine::AssetError(where + "unknown HapticType " + std::to_string(preset));
        }
        // Without UseCustom the zero defaults of Duration and Strength are accepted.
        if (parameters.UseCustom &&
            (parameters.Duration <= 0 || parameters.Strength < 1 || parameters.Strength > 255)) {
            throw Engine::AssetError(
                where + "a custom vibration needs a positive Duration and a Strength of 1..255");
        }
    }
    return config;
}

std::shared_ptr<const VibrationsConfig> TryLoadVibrationsConfig(const std::filesystem::path& file) {
    try {
        return LoadVibrationsConfig(file);
    } catch (const Engine::AssetError& e) {
        // Other exception types still pass through to the caller.
        Engine::Log::Error(e.what());
        return nullptr;
    }
}

}  // namespace Veltra::Configs
