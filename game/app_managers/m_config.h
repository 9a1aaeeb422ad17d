// MConfig: holds the configuration assets, checks they are all there, hands them out.
#pragma once

#include "engine/core/object.h"
#include "framework/core/managers/manager.h"
#include "game/configs/config_set.h"

namespace Veltra::Components {
class CContinent;
class CRegion;
class CArea;
}  // namespace Veltra::Components

namespace Veltra::AppManagers {

class MConfig final : public Brimlet::Core::ManagersCore::Manager<MConfig> {
    ENGINE_TYPE(Veltra::AppManagers::MConfig, Brimlet::Core::ManagersCore::Manager<MConfig>)
public:
    explicit MConfig(Configs::ConfigSet configs) : _configs(std::move(configs)) {}

    const Configs::DevConfig& Dev() const { return *_configs.Dev; }
    const Configs::CoreConfig& Core() const { return *_configs.Core; }
    const Configs::CameraConfig& Camera() const { return *_configs.Camera; }
    const Configs::LevelsConfig& Levels() const { return *_configs.Levels; }
    const Configs::UpgradesConfig& Upgrades() const { return *_configs.Upgrades; }

    // Parts of the map the game starts from, set when the map is built; the map can go before
    // the manager does.
    Engine::Ref<Components::CContinent> StartContinent;
    Engine::Ref<Components::CRegion> StartRegion;
    Engine::Ref<Components::CArea> StartArea;

protected:
    Engine::Task<> ManagerInitialization() override;

private:
    Configs::ConfigSet _configs;
};

}  // namespace Veltra::AppManagers
