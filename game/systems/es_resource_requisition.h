// ESResourceRequisition: each city shows one request icon for a discovered resource type it
// has no road of, and lets it go when such a road arrives.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/reactive/serialized_map.h"
#include "framework/core/ecs/on_entity_system.h"
#include "game/components/enums.h"

namespace Veltra::AppManagers {
class MConfig;
class MData;
class MPool;
}  // namespace Veltra::AppManagers
namespace Veltra::Components {
class CCity;
class CBuilding;
class CRequisitionIcon;
}  // namespace Veltra::Components

namespace Veltra::Systems {

// Icon template names per resource type.
using ResourcePrefabDictionary = Engine::SerializedMap<Components::ResourceType, std::string>;

class ESResourceRequisition final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESResourceRequisition, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

    ESResourceRequisition();

    ResourcePrefabDictionary IconPrefabs;
    static constexpr float kIconHeight = 0.4f;

    // The icon the city shows now, or null.
    Components::CRequisitionIcon* IconOf(const Components::CCity& city) const;

protected:
    Engine::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;

private:
    void OnDiscovered(Components::CBuilding& building, Components::CCity& city,
                      Components::ResourceType type);
    void OnConnected(Components::CCity& city, Components::ResourceType type);
    bool IsDiscovered(Components::ResourceType type) const;

    AppManagers::MConfig* _mConfig = nullptr;
    AppManagers::MData* _mData = nullptr;
    AppManagers::MPool* _mPool = nullptr;
    bool _managersResolved = false;  // every manager above was found
    // An icon hangs under its city and can go with the map before the system does.
    std::unordered_map<const Components::CCity*, Engine::Ref<Components::CRequisitionIcon>> _icons;
};

}  // namespace Veltra::Systems
