// MRoadBuilder: the one place roads are made - restored from the record or newly built.
#pragma once

#include "framework/core/managers/manager.h"
#include "game/components/enums.h"

namespace Veltra::Components {
class CBuilding;
class CContinent;
class CRoad;
}  // namespace Veltra::Components

namespace Veltra::AppManagers {

class MData;
class MPool;
class MConfig;

class MRoadBuilder final : public Brimlet::Core::ManagersCore::Manager<MRoadBuilder> {
    ENGINE_TYPE(Veltra::AppManagers::MRoadBuilder,
                Brimlet::Core::ManagersCore::Manager<MRoadBuilder>)
public:
    // Restores the saved roads whose two buildings still exist, in stored order.
    void BuildExistingContinentRoads(Components::CContinent& continent);
    // Spawns a growing road and records it; marking cities connected is the caller's job.
    Components::CRoad* BuildNewRoad(Components::CBuilding& a, Components::CBuilding& b,
                                    Components::ResourceType type);

    // Roads joining the two buildings, in either direction.
    static int CountConnectedRoads(const Components::CBuilding& a, const Components::CBuilding& b);
    static bool CheckIfResourceConnected(const Components::CBuilding& a,
                                         const Components::CBuilding& b,
                                         Components::ResourceType type);

protected:
    Engine::Task<> ManagerInitialization() override;

private:
    Components::CRoad* SpawnRoad(Components::CBuilding& a, Components::CBuilding& b,
                                 Components::ResourceType type, bool animateBuilding);

    MData* _mData = nullptr;
    MPool* _mPool = nullptr;
    MConfig* _mConfig = nullptr;
};

}  // namespace Veltra::AppManagers
