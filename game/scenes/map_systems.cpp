// The list of the map's systems.
#include "game/scenes/map_systems.h"

#include "engine/core/game_object.h"
#include "game/scenes/resource_art.h"
#include "game/scenes/road_and_city_systems.h"
#include "game/systems/es_area_view.h"
#include "game/systems/es_continent_behaviour.h"
#include "game/systems/es_region_behaviour.h"
#include "game/systems/es_requisition_icon_behaviour.h"
#include "game/systems/es_resource_batch_movement.h"
#include "game/systems/es_resource_behaviour.h"
#include "game/systems/es_resource_requisition.h"
#include "game/systems/es_road_view.h"
#include "game/systems/es_small_resource_logic.h"

namespace Veltra::Scenes {

// Puts the map's systems on one object and hands the small-resource system one picture for each
// resource type it lists. The order of the AddComponent calls is part of the contract, so a new
// system has to go in at the right place and not simply at the end. The road building and city
// systems follow last, through AddRoadAndCitySystems.
void AddMapSystems(Engine::GameObject& systems) {
    using namespace Systems;
    systems.AddComponent<ESContinentBehaviour>();
    systems.AddComponent<ESRegionBehaviour>();
    systems.AddComponent<ESAreaView>();
    systems.AddComponent<ESRoadView>();
    systems.AddComponent<ESResourceBatchMovement>();
    systems.AddComponent<ESResourceBehaviour>();
    systems.AddComponent<ESResourceRequisition>();
    systems.AddComponent<ESRequisitionIconBehaviour>();
    auto& small = systems.AddComponent<ESSmallResourceLogic>();
    // The first ForType call of the run paints all four pictures, and later calls hand out the
    // same shared sprites.
    for (auto type : {Components::ResourceType::Electricity, Components::ResourceType::Water,
                      Components::ResourceType::Food, Components::ResourceType::Empty}) {
        small.SpritesDictionary.InsertOrAssign(type, ResourceArt::ForType(type));
    }
    AddRoadAndCitySystems(systems);
}

}  // namespace Veltra::Scenes
