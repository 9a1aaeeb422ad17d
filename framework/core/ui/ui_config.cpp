// UIConfig: loading and validation of the templates it lists.
#include "framework/core/ui/ui_config.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/storage/json_asset.h"
#include "framework/core/ui/ui_entity.h"
#include "framework/core/ui/ui_transition.h"

namespace Brimlet::Core::UI {
namespace {

// Builds the template inactive, so that none of its scripts runs, to see what it carries.
template <class C>
bool Carries(const Engine::Template& prefab) {
    Engine::GameObject& probe = prefab.Instantiate(nullptr, false);
    const bool carries = probe.GetComponent<C>() != nullptr;
    Engine::Object::Destroy(&probe);
    return carries;
}

// False, with the error line, when the named template is unknown or lacks the component.
template <class C>
bool Check(const std::string& name, const char* script) {
    const Engine::Template* prefab = Engine::Templates::Find(name);
    if (prefab == nullptr) {
        Engine::Log::Error("[UIConfig]: " + name + " is not a registered template.");
        return false;
    }
    if (!Carries<C>(*prefab)) {
        Engine::Log::Error("[UIConfig]: " + name + " should contain attached " + script +
                           " script.");
        return false;
    }
    return true;
}

}  // namespace

void UIConfig::Validate() {
    for (UIEntityData& entry : UIEntities) {
        if (!entry.Prefab.empty() && !Check<UIEntity>(entry.Prefab, "UIWindow")) {
            entry.Prefab.clear();
        }
    }
    std::vector<std::string> faulty;
    for (const auto& [key, prefab] : Transitions) {
        if (!prefab.empty() && !Check<UITransition>(prefab, "UITransition")) {
            faulty.push_back(key);
        }
    }
    for (const std::string& key : faulty) {
        Transitions[key].clear();
    }
}

std::shared_ptr<UIConfig> LoadUIConfig(const std::filesystem::path& file) {
    auto config = Engine::LoadJsonAsset<UIConfig>(file);
    config->Validate();
    return config;
}

}  // namespace Brimlet::Core::UI
