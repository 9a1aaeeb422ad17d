// MColorSchemes: chooses the world's colour scheme (forced, the only one, by player level, or at
// random), applies it to the shared materials, the fog and the sky, changes it on level reloads
// as configured, and puts every material back as it was when disabled.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/reactive/observable_value.h"
#include "engine/render/color.h"
#include "engine/render/material.h"
#include "engine/tasks/task.h"
#include "framework/core/managers/manager.h"
#include "game/configs/color_schemes_config.h"

namespace Veltra::AppManagers {

class MData;
class MWorld;

class MColorSchemes final : public Brimlet::Core::ManagersCore::Manager<MColorSchemes> {
    ENGINE_TYPE(Veltra::AppManagers::MColorSchemes,
                Brimlet::Core::ManagersCore::Manager<MColorSchemes>)
public:
    using SchemePtr = std::shared_ptr<const Configs::ColorScheme>;
    // Game seconds from initialization to the first scheme.
    static constexpr double kFirstSchemeDelay = 0.3;

    explicit MColorSchemes(std::shared_ptr<const Configs::ColorSchemesConfig> config)
        : _schemesConfig(std::move(config)) {}

    // The current scheme, null until the first is chosen; a subscriber gets it at once.
    const Engine::ObservableValue<SchemePtr>& CurrentColorScheme() const {
        return _currentColorScheme;
    }

protected:
    Engine::Task<> ManagerInitialization() override;
    void OnManagerDisable() override;

private:
    Engine::Task<> ChooseAndBind();
    // Index of the scheme for the player's level; std::domain_error for an interval of 0.
    size_t IndexForLevel() const;
    // Another scheme than the current, uniformly.
    SchemePtr RandomOther() const;
    const SchemePtr& At(size_t index) const;  // std::out_of_range outside the list
    void ApplyColorScheme();
    void CacheMaterialsDefaultColors(const Configs::ColorScheme& scheme);
    void RestoreMaterialsDefaultColors();

    std::shared_ptr<const Configs::ColorSchemesConfig> _schemesConfig;
    Engine::ObservableValue<SchemePtr> _currentColorScheme;
    // Each material of the current scheme as it was before the scheme changed it (the copy
    // holds the shader too).
    std::vector<std::pair<Configs::MaterialPtr, Engine::Material>> _defaultMatProperties;
    Engine::Color _defaultFogColor{};
    std::shared_ptr<Engine::Material> _defaultSkyboxMaterial;
    MData* _mData = nullptr;
    MWorld* _mWorld = nullptr;
    int _wonRoundsSinceChange = 0;
    bool _changePending = false;
};

}  // namespace Veltra::AppManagers
