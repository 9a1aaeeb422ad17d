// Loading every configuration file; one bad file does not hide the others' problems.
#include "game/configs/config_set.h"

#include <concepts>
#include <type_traits>

#include "engine/storage/json_asset.h"

namespace Veltra::Configs {
namespace {

// Loads the run's configurations one after another, so that a failure leaves only its own slot
// null. Load reads one JSON file, adjusts it and runs Check() on types that match Checkable;
// LoadConfigSet collects the resulting lines in the caller's list and, by configuration name, in
// the set.
template <class T>
concept Checkable = requires(const T& config) {
    { config.Check() } -> std::same_as<std::vector<std::string>>;
};

template <class T>
std::shared_ptr<const T> Load(const std::filesystem::path& folder, const std::string& name,
                              std::vector<std::string>& problems) {
    const std::filesystem::path file = folder / "configs" / (name + ".json");
    std::shared_ptr<T> config;
    try {
        config = Engine::LoadJsonAsset<T>(file);
    } catch (const Engine::AssetError& e) {
        problems.emplace_back(e.what());
        return nullptr;
    }
    // Clamping comes before the check, so a LevelsConfig is judged with its adjusted interval.
    if constexpr (std::is_same_v<T, LevelsConfig>) {
        config->ClampInterval();
    }
    if constexpr (Checkable<T>) {
        // Each line is "Member: what was expected".
        const std::vector<std::string> found = config->Check();
        for (const std::string& p : found) {
            // The split is at the first colon: "BatchSpeed: expected a positive speed" becomes the
            // file path, then member "BatchSpeed", then the rest.
            const size_t colon = p.find(':');
            problems.push_back(file.string() + ": member \"" + p.substr(0, colon) + "\"" +
                               p.substr(colon));
        }
        if (!found.empty()) {
            return nullptr;
        }
    }
    return config;
}

}  // namespace

ConfigSet LoadConfigSet(const std::filesystem::path& assetsFolder,
                        std::vector<std::string>& errors) {
    ConfigSet set;
    auto load = [&]<class T>(std::shared_ptr<const T>& slot, const std::string& name) {
        std::vector<std::string> problems;
        slot = Load<T>(assetsFolder, name, problems);
        if (!problems.empty()) {
            // The lines are copied to errors before the move below empties the local list.
            errors.insert(errors.end(), problems.begin(), problems.end());
            set.Problems[name] = std::move(problems);
        }
    };
    load(set.Dev, "DevConfig");
    load(set.Core, "CoreConfig");
    load(set.Camera, "CameraConfig");
    load(set.Levels, "LevelsConfig");
    load(set.Upgrades, "UpgradesConfig");
    load(set.Curves, "CurvesConfig");
    load(set.Notifications, "NotificationsConfig");
    load(set.Sounds, "SoundsConfig");
    // Vibrations have a loader of their own that throws, so its error is recorded here in both
    // places by hand.
    try {
        set.Vibrations = LoadVibrationsConfig(assetsFolder / "configs" / "VibrationsConfig.json");
    } catch (const Engine::AssetError& e) {
        errors.emplace_back(e.what());
        set.Problems["VibrationsConfig"] = {e.what()};
    }
    return set;
}

void RegisterAsAssets(const ConfigSet& configs) {
    if (configs.Curves) {
        // The cast only removes const; the set and the asset registry share one object.
        Engine::Assets::Add(std::const_pointer_cast<CurvesConfig>(configs.Curves));
    }
}

}  // namespace Veltra::Configs
