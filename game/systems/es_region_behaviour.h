// ESRegionBehaviour: which regions are unlocked, locked or for sale, and buying one with money.
#pragma once

#include <string>

#include <memory>
#include <unordered_map>

#include "engine/reactive/subscription_bag.h"
#include "framework/core/ecs/on_entity_system.h"
#include "game/components/enums.h"

namespace Veltra::AppManagers {
class MData;
class MMeta;
}  // namespace Veltra::AppManagers
namespace Veltra::Components {
class CRegion;
}

namespace Veltra::Systems {

class ESRegionBehaviour final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESRegionBehaviour, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);
    // Why a tap on a region that is not the player's buys nothing, for the line over the map.
    static std::string WhyLocked(const Components::CRegion& region, const AppManagers::MData& data,
                                 const AppManagers::MMeta& meta);

protected:
    Engine::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;

private:
    struct RegionRecord {
        Components::CRegion* Region = nullptr;
        Brimlet::Core::ECS::Entity* Entity = nullptr;
        Engine::SubscriptionBag ButtonState;
        double Cost = 0.0;  // the price at the last money update
        bool PurchaseBound = false;
    };

    void OnCanUnlockCount(int count);
    void OnRegionState(RegionRecord& record, Components::AreaState state);
    void OnMoney(RegionRecord& record, double money);
    void Purchase(RegionRecord& record);
    void Explain(const Components::CRegion& region);

    AppManagers::MData* _mData = nullptr;
    AppManagers::MMeta* _mMeta = nullptr;
    bool _managersResolved = false;  // every manager above was found
    int _prevLevel = 0;
    std::unordered_map<Components::CRegion*, std::unique_ptr<RegionRecord>> _regions;
};

}  // namespace Veltra::Systems
