// UIConfig: the configuration asset listing every window, panel and transition template.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/reactive/serialized_map.h"
#include "engine/storage/json_fields.h"

namespace Brimlet::Core::UI {

struct UIEntityData {
    std::string Prefab;  // a template name; empty entries are ignored
    bool LoadAtStartUp = false;

    static constexpr auto JsonFields() {
        using Engine::Json::Field;
        return std::make_tuple(Field("Prefab", &UIEntityData::Prefab),
                               Field("LoadAtStartUp", &UIEntityData::LoadAtStartUp));
    }
};

// Transition template names by key ("CrossFade").
using TransitionsDictionary = Engine::SerializedMap<std::string, std::string>;

struct UIConfig {
    std::vector<UIEntityData> UIEntities;
    TransitionsDictionary Transitions;

    static constexpr auto JsonFields() {
        using Engine::Json::Field;
        return std::make_tuple(Field("UIEntities", &UIConfig::UIEntities),
                               Field("Transitions", &UIConfig::Transitions));
    }

    // Empties the entries whose template is unknown or carries no entity (transition)
    // component, with an error line for each.
    void Validate();
};

// Reads and validates the asset; a bad file throws Engine::AssetError naming file and member.
std::shared_ptr<UIConfig> LoadUIConfig(const std::filesystem::path& file);

}  // namespace Brimlet::Core::UI
