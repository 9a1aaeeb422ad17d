// The world map's components: data, observable state and pointer signals, no rules.
//
// References: a raw pointer points only into the holder's own subtree (its object's components,
// its child objects and theirs), which goes when the holder goes. Anything that can be despawned
// or destroyed on its own, or lives elsewhere in the map (a neighbour, a parent, a road's ends, a
// building's roads), is held as Engine::Ref<T> and reads as null once it is gone.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/object.h"
#include "engine/input/pointer_event_data.h"
#include "engine/reactive/observable_list.h"
#include "engine/reactive/observable_value.h"
#include "engine/reactive/serialized_map.h"
#include "engine/reactive/signal.h"
#include "engine/reactive/subscription_bag.h"
#include "framework/core/ecs/entity_component.h"
#include "game/components/enums.h"

namespace Engine {
// Describes the world map as components that hold state and leave the rules to other code.
// Ownership runs downward through raw pointers, from region to areas, from area to cities and
// resources, and from city to small resources, while links upward or sideways are Refs. State that
// others watch sits in observable values, and events go out through signals. The few lifecycle
// hooks reset a building's selection, stop a city's coin animation and connect pointer triggers to
// the drag and hover signals.
class SpriteRenderer;
class LineRenderer;
class TextRenderer;
class Transform;
class GameObject;
}  // namespace Engine

namespace Brimlet::Modules::Input {
class Triggerable;
}

namespace Veltra::Components {

using Brimlet::Core::ECS::EntityComponent;

// Declared up front because the classes refer to each other in circles: a region lists areas
// before CArea is defined, and a building and a road each refer to the other.
class CRegion;
class CArea;
class CCity;
class CResource;
class CSmallResource;
class CRoad;
class CBuilding;

using BuildingByIdDictionary = Engine::SerializedMap<int32_t, CBuilding*>;

class CContinent final : public EntityComponent<CContinent> {
    ENGINE_TYPE(Veltra::Components::CContinent, EntityComponent<CContinent>)
public:
    // Stays -1 until an id is assigned.
    int32_t UniqueID = -1;
    std::string Name;
    // x is the lower limit and y the upper. DefaultZoom starts midway, (2 + 8) / 2 = 5; nothing
    // here clamps it, so change the two together.
    glm::vec2 MinMaxZoomSize{2.0f, 8.0f};
    float DefaultZoom = 5.0f;
    // In glm terms z carries the width and w the height; the rectangle has no size until it is
    // filled in.
    glm::vec4 CameraBoundsRect{0.0f};  // x, y, width, height
    CRegion* StartRegion = nullptr;
    std::vector<Engine::SpriteRenderer*> CountryBorderSRs;
    // Raw pointers, so an entry has to be removed if its building is destroyed before the
    // continent.
    BuildingByIdDictionary BuildingsById;
};

// The lock holder shown over a region while it is not unlocked.
class CAreaUnlock final : public Engine::Behaviour {
    ENGINE_TYPE(Veltra::Components::CAreaUnlock, Engine::Behaviour)
public:
    Engine::GameObject* LockedGO = nullptr;
    Engine::GameObject* EnoughButtonObject = nullptr;
    Engine::GameObject* NotEnoughButtonObject = nullptr;
    Engine::TextRenderer* EnoughCostLabel = nullptr;
    Engine::TextRenderer* NotEnoughCostLabel = nullptr;
    Brimlet::Modules::Input::Triggerable* UnlockForMoneyButton = nullptr;
    // Taps that buy nothing, answered with why: the padlock, and a price the money does not
    // reach yet.
    Brimlet::Modules::Input::Triggerable* PadlockButton = nullptr;
    Brimlet::Modules::Input::Triggerable* NotEnoughButton = nullptr;
};

class CRegion final : public EntityComponent<CRegion> {
    ENGINE_TYPE(Veltra::Components::CRegion, EntityComponent<CRegion>)
public:
    int32_t UniqueID = -1;
    int32_t UnlockedAtLevel = 0;
    // Null unless wired, so check it before use.
    CAreaUnlock* AreaLock = nullptr;
    std::vector<CArea*> ChildAreas;
    // Neighbours may point at each other and either may go first; a Ref then reads null where a
    // raw pointer would dangle.
    std::vector<Engine::Ref<CRegion>> NeighbourRegions;
    // Separate from the CurrentState of the child areas, which start Locked rather than Hidden.
    // Setting one does not change the other within these classes.
    Engine::ObservableValue<AreaState> CurrentState{AreaState::Hidden};
};

class CCountry final : public EntityComponent<CCountry> {
    ENGINE_TYPE(Veltra::Components::CCountry, EntityComponent<CCountry>)
public:
    int32_t UniqueID = -1;
    Engine::Ref<CRegion> ParentRegion;
    // Areas belong to their regions, not to the country.
    std::vector<Engine::Ref<CArea>> ChildAreas;
    // Carries no arguments, so a listener has to read the new state from the areas itself.
    Engine::Signal<> UpdateState;
};

class CArea final : public EntityComponent<CArea> {
    ENGINE_TYPE(Veltra::Components::CArea, EntityComponent<CArea>)
public:
    int32_t ColorPaletteNumber = 0;
    Engine::ObservableValue<AreaState> CurrentState{AreaState::Locked};
    Engine::SpriteRenderer* StateSprite = nullptr;
    Engine::SpriteRenderer* StateBorderSprite = nullptr;
    std::vector<Engine::SpriteRenderer*> DecorSprites;
    std::vector<CCity*> Cities;
    std::vector<CResource*> Resources;
    // The area's land in the map's coordinates (its own local space), for taps on it.
    std::vector<glm::vec2> Outline;
};

class CBuilding final : public EntityComponent<CBuilding> {
    ENGINE_TYPE(Veltra::Components::CBuilding, EntityComponent<CBuilding>)
public:
    BuildingType Type = BuildingType::City;
    int32_t UniqueID = -1;
    // Set back to false on each enable, so a selection does not survive disabling and enabling the
    // component.
    Engine::ObservableValue<bool> Selected{false};
    Engine::Transform* ConnectionPosition = nullptr;
    // The list reports its own changes, but a destroyed road does not remove its entry here: the
    // Ref just reads null, so check each one when walking the list. CRoad holds the opposite link,
    // and code that joins or removes a road has to keep both sides in step.
    Engine::ObservableList<Engine::Ref<CRoad>> ConnectedRoads;
    Engine::Ref<CRegion> ParentRegion;
    Engine::Transform* PlateParent = nullptr;
    Engine::SpriteRenderer* PlateRenderer = nullptr;

protected:
    // A building is never highlighted when it comes (back) into play.
    void OnComponentEnable() override { Selected.SetValue(false); }
};

class CCity final : public EntityComponent<CCity> {
    ENGINE_TYPE(Veltra::Components::CCity, EntityComponent<CCity>)
public:
    CCity();

    Engine::ObservableValue<int> Grade{1};
    Engine::ObservableValue<int> PowerLevel{1};
    int32_t ColorNumber = 0;
    Engine::SpriteRenderer* BuildingRenderer = nullptr;
    Engine::Transform* BuildingRendererParent = nullptr;
    std::vector<Engine::SpriteRenderer*> PlateRenderers;
    std::vector<Engine::Transform*> PlateTransforms;
    std::vector<CSmallResource*> ChildResources;
    Engine::SerializedMap<ResourceType, Engine::ObservableValue<bool>> ResourceTypesConnected;
    Engine::Signal<> OnCoinReceived;
    Engine::SubscriptionBag ReceiveCoinAnimationDisposable;
    // The pop of a bought power level; no coin bounce cuts it short while it plays.
    Engine::SubscriptionBag UpgradeAnimationDisposable;
    bool UpgradeAnimationPlaying = false;

protected:
    // Stops a running coin or upgrade animation.
    void OnComponentDisable() override {
        ReceiveCoinAnimationDisposable.Clear();
        UpgradeAnimationDisposable.Clear();
        UpgradeAnimationPlaying = false;
    }
};

class CResource final : public EntityComponent<CResource> {
    ENGINE_TYPE(Veltra::Components::CResource, EntityComponent<CResource>)
public:
    // A plain value, so a change notifies nobody, unlike the observable Type of CSmallResource.
    ResourceType Type = ResourceType::Electricity;
};

class CSmallResource final : public EntityComponent<CSmallResource> {
    ENGINE_TYPE(Veltra::Components::CSmallResource, EntityComponent<CSmallResource>)
public:
    Engine::Transform* BuildingParent = nullptr;
    Engine::SpriteRenderer* BuildingRenderer = nullptr;
    Engine::Transform* ColoredPlateParent = nullptr;
    Engine::SpriteRenderer* ColoredPlateRenderer = nullptr;
    Engine::Transform* Connector = nullptr;
    Engine::LineRenderer* Line = nullptr;
    // The city holds this object by raw pointer in ChildResources; the way back is a Ref because a
    // parent lies outside the holder's subtree.
    Engine::Ref<CCity> ParentCity;
    // Empty until a type is assigned, which is why CoreConfig::Check asks for an Empty colour too.
    Engine::ObservableValue<ResourceType> Type{ResourceType::Empty};
};

class CRoad final : public EntityComponent<CRoad> {
    ENGINE_TYPE(Veltra::Components::CRoad, EntityComponent<CRoad>)
public:
    Engine::ObservableValue<ResourceType> RoadType{ResourceType::Electricity};
    int32_t OffsetRank = 1;
    // Either end can be destroyed while the road still exists, so test both Refs separately before
    // using them.
    Engine::Ref<CBuilding> BuildingA;
    Engine::Ref<CBuilding> BuildingB;
    bool AnimateBuilding = false;
    // Both positions are stored values and do not follow a building that moves; whoever moves one
    // has to set them again.
    glm::vec3 StartPosition{0.0f};
    glm::vec3 EndPosition{0.0f};
    Engine::LineRenderer* Line = nullptr;
};

class CRequisitionIcon final : public EntityComponent<CRequisitionIcon> {
    ENGINE_TYPE(Veltra::Components::CRequisitionIcon, EntityComponent<CRequisitionIcon>)
public:
    ResourceType Type = ResourceType::Electricity;
    Engine::Transform* ParentTransform = nullptr;
    Engine::SpriteRenderer* IconRenderer = nullptr;
    Engine::SpriteRenderer* BubbleRenderer = nullptr;
    // Has no payload, so a listener reads Type to learn which resource arrived.
    Engine::Signal<> OnResourceAcquired;
};

class CClickable final : public EntityComponent<CClickable> {
    ENGINE_TYPE(Veltra::Components::CClickable, EntityComponent<CClickable>)
public:
    // Unlike the drag and hover components, this one wires no signal of its own; click handlers
    // are attached through the trigger itself.
    Brimlet::Modules::Input::Triggerable* Trig = nullptr;
};

class CDraggable final : public EntityComponent<CDraggable> {
    ENGINE_TYPE(Veltra::Components::CDraggable, EntityComponent<CDraggable>)
public:
    // The trigger can be passed in here but not replaced later, since the member is private and
    // has no setter. Without one the three signals are not wired.
    explicit CDraggable(Brimlet::Modules::Input::Triggerable* trigger = nullptr)
        : _trigger(trigger) {}

    // OnComponentCreation hands out the addresses of these three members, so the component must
    // stay at the same place in memory while the trigger can still use them.
    Engine::Signal<Engine::PointerEventData> OnDragStarted;
    Engine::Signal<Engine::PointerEventData> OnDragged;
    Engine::Signal<Engine::PointerEventData> OnDragEnded;

protected:
    void OnComponentCreation() override;

private:
    Brimlet::Modules::Input::Triggerable* _trigger;
};

class CHoverable final : public EntityComponent<CHoverable> {
    ENGINE_TYPE(Veltra::Components::CHoverable, EntityComponent<CHoverable>)
public:
    explicit CHoverable(Brimlet::Modules::Input::Triggerable* trigger = nullptr) : Trig(trigger) {}

    // Public, so it may also be set after construction, but it has to be in place before
    // OnComponentCreation runs.
    Brimlet::Modules::Input::Triggerable* Trig;
    Engine::Signal<Engine::PointerEventData> OnMouseEnter;
    Engine::Signal<Engine::PointerEventData> OnMouseExit;

protected:
    void OnComponentCreation() override;
};

class CLevelData final : public EntityComponent<CLevelData> {
    ENGINE_TYPE(Veltra::Components::CLevelData, EntityComponent<CLevelData>)
public:
    // Null until wired; check it before placing a player there.
    Engine::Transform* PlayerSpawnPoint = nullptr;
};

// Editor markers without fields or behaviour.
class AreaAssigner final : public Engine::Behaviour {
    ENGINE_TYPE(Veltra::Components::AreaAssigner, Engine::Behaviour)
};
class SelectionBase final : public Engine::Behaviour {
    ENGINE_TYPE(Veltra::Components::SelectionBase, Engine::Behaviour)
};

}  // namespace Veltra::Components
