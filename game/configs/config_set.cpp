// Loading every configuration file; one bad file does not hide the others' problems.
#include "game/configs/config_set.h"

#include "engine/storage/assets.h"

namespace Veltra::Configs {
namespace {

template <class T>
std::shared_ptr<const T> Load(const std::filesystem::path& folder, const char* name,
                              std::vector<std::string>& errors) {
    const std::filesystem::path file = folder / "configs" / (std::string(name) + ".json");
    try {
        return Engine::LoadJsonAsset<T>(file);
    } catch (const Engine::AssetError& e) {
        errors.emplace_back(e.what());
        return nullptr;
    }
}

}  // namespace

ConfigSet LoadConfigSet(const std::filesystem::path& assetsFolder,
                        std::vector<std::string>& errors) {
    ConfigSet set;
    set.Dev = Load<DevConfig>(assetsFolder, "DevConfig", errors);
    set.Core = Load<CoreConfig>(assetsFolder, "CoreConfig", errors);
    set.Camera = Load<CameraConfig>(assetsFolder, "CameraConfig", errors);
    set.Levels = Load<LevelsConfig>(assetsFolder, "LevelsConfig", errors);
    set.Upgrades = Load<UpgradesConfig>(assetsFolder, "UpgradesConfig", errors);
    set.Curves = Load<CurvesConfig>(assetsFolder, "CurvesConfig", errors);
    if (set.Core) {
        const auto problems = set.Core->Check();
        if (!problems.empty()) {
            const std::string file = (assetsFolder / "configs" / "CoreConfig.json").string();
            for (const std::string& p : problems) {
                errors.push_back(file + ": member \"" + p.substr(0, p.find(':')) + "\"" +
                                 p.substr(p.find(':')));
            }
            set.Core = nullptr;
        }
    }
    return set;
}

void RegisterAsAssets(const ConfigSet& configs) {
    if (configs.Curves) {
        Engine::Assets::Add(std::const_pointer_cast<CurvesConfig>(configs.Curves));
    }
}

}  // namespace Veltra::Configs
