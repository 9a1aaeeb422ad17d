// The content every playing scene loads first.
#include "game/scenes/scene_content.h"

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "game/scenes/game_templates.h"
#include "game/utilities/animation_curves/curves.h"

namespace Veltra::Scenes {

Configs::ConfigSet LoadSceneContent(const std::filesystem::path& assets) {
    std::vector<std::string> errors;
    Configs::ConfigSet configs = Configs::LoadConfigSet(assets, errors);
    // The managers then only say which configuration they lack.
    for (const std::string& e : errors) {
        Engine::Log::ForPlayer(e);
    }
    configs.Problems.clear();
    if (!errors.empty()) {
        Engine::Application::FailRun();
    }
    Configs::RegisterAsAssets(configs);
    Utilities::AnimationCurves::Curves::FillAfterFirstSceneLoad();
    RegisterGameTemplates(configs.Core.get());
    return configs;
}

}  // namespace Veltra::Scenes
