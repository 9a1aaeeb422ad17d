// ESSmallResourceLogic: the look of the small resource buildings beside cities - picture and
// plate colour by type, the link to the city, and their growth when they appear.
#pragma once

#include <memory>

#include "engine/reactive/serialized_map.h"
#include "engine/tasks/routine.h"
#include "framework/core/ecs/on_entity_system.h"
#include "game/components/enums.h"

namespace Engine {
class Sprite;
}
namespace Veltra::AppManagers {
class MConfig;
}
namespace Veltra::Components {
class CSmallResource;
class CBuilding;
}  // namespace Veltra::Components

namespace Veltra::Systems {

using ResourceSpritesDictionary =
    Engine::SerializedMap<Components::ResourceType, std::shared_ptr<const Engine::Sprite>>;

class ESSmallResourceLogic final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESSmallResourceLogic, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

    // The building picture per type, Empty included.
    ResourceSpritesDictionary SpritesDictionary;

protected:
    Engine::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;

private:
    void ShowType(Components::CBuilding& building, Components::CSmallResource& small,
                  Components::ResourceType type) const;
    Engine::Routine Grow(Components::CBuilding& building, Components::CSmallResource& small);

    AppManagers::MConfig* _mConfig = nullptr;
    bool _managersResolved = false;  // every manager above was found
};

}  // namespace Veltra::Systems
