// ESCityView: a city's plates and small resources by grade, plate colours in map order, the
// picture by power level (saved per city), the bounce when a coin arrives and the pop of a
// bought power level.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/animation_curve.h"
#include "engine/tasks/routine.h"
#include "framework/core/ecs/on_entity_system.h"

namespace Engine {
class Sprite;
}
namespace Veltra::AppManagers {
class MConfig;
class MData;
}  // namespace Veltra::AppManagers
namespace Veltra::Components {
class CCity;
}

namespace Veltra::Systems {

class ESCityView final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESCityView, Brimlet::Core::ECS::OnEntitySystem)
public:
    static constexpr float kReceptionDuration = 0.5f;
    // A bought power level: the picture pops once the coins sent to the city have landed.
    static constexpr float kUpgradePopDuration = 0.6f;
    static constexpr float kUpgradePopAmount = 0.45f;
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

    // Horizontal scale of the city picture over the coin bounce; the vertical is 2 minus it.
    Engine::AnimationCurve OnReceptionScaleCurve{{{0.0f, 1.0f, 0.0f, 0.0f},
                                                  {0.3f, 1.22f, 0.0f, 0.0f},
                                                  {0.65f, 0.9f, 0.0f, 0.0f},
                                                  {1.0f, 1.0f, 0.0f, 0.0f}}};
    // The shown scale of plate i.
    std::vector<float> PlateActiveScales{1.0f, 1.0f, 1.0f};
    // The pictures the configuration's city sprite lists name.
    std::unordered_map<std::string, std::shared_ptr<const Engine::Sprite>> CitySprites;

    // The entry of a city's sprite list shown at power level `powerLevel`.
    static int PictureIndex(int powerLevel);

protected:
    Engine::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;

private:
    void ShowGrade(Components::CCity& city, int grade) const;
    void ShowPowerLevel(Components::CCity& city, int buildingId, int level) const;
    void UpdatePlateColors(Components::CCity& city) const;
    Engine::Routine Reception(Components::CCity& city);
    void PlayUpgrade(Components::CCity& city);
    Engine::Routine Upgraded(Components::CCity& city);

    AppManagers::MConfig* _mConfig = nullptr;
    AppManagers::MData* _mData = nullptr;
    bool _managersResolved = false;  // every manager above was found
};

}  // namespace Veltra::Systems
