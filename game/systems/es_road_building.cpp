// Road building by dragging: what is under the finger, the selection line, which pairs make a
// road, and the charge and the road on release.
#include "game/systems/es_road_building.h"

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/tasks/run_parallel.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "framework/core/ui/ui_panel.h"
#include "game/app_managers/m_camera.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/app_managers/m_pool.h"
#include "game/app_managers/m_road_builder.h"
#include "game/app_managers/m_sounds.h"
#include "game/app_managers/m_vibrations.h"
#include "game/components/map_components.h"
#include "game/interfaces/i_in_game_popup.h"
#include "game/ui/popups/ui_p_city_upgrade_popup.h"
#include "game/ui/popups/ui_p_cost_popup.h"

namespace Veltra::Systems {

using Brimlet::Core::ECS::Entity;
using Brimlet::Core::ManagersCore::Managers;
using Components::CBuilding;
using Components::CCity;
using Components::CResource;
using Components::CSmallResource;
using Components::ResourceType;
using Configs::VibrationsTypes;

namespace {

// This lookup and the two below sort a building into city, resource or small resource; null means
// it is not of that kind. DecidePair and PlanRelease choose their branches by these answers.
CCity* CityOf(const CBuilding& b) {
    return b.GetGameObject().GetComponent<CCity>();
}
CResource* ResourceOf(const CBuilding& b) {
    return b.GetGameObject().GetComponent<CResource>();
}
CSmallResource* SmallOf(const CBuilding& b) {
    return b.GetGameObject().GetComponent<CSmallResource>();
}
// Accepts null, so a parent city that is gone can be passed straight in.
CBuilding* BuildingOf(const CCity* city) {
    return city != nullptr ? city->GetGameObject().GetComponent<CBuilding>() : nullptr;
}
// A type the city has no entry for counts as not connected.
bool Connected(const CCity& city, ResourceType type) {
    const auto* value = city.ResourceTypesConnected.TryGet(type);
    return value != nullptr && value->Value();
}
// Subscribers of the value hear of it at once, among them ESResourceRequisition, which lets go of
// the city's request icon. It must therefore follow a road that really exists.
void Connect(CCity& city, ResourceType type) {
    city.ResourceTypesConnected[type].SetValue(true);
}
// Without a connection point the road line meets the building at its own position.
glm::vec3 ConnectionOf(const CBuilding& b) {
    return b.ConnectionPosition != nullptr ? b.ConnectionPosition->Position()
                                           : b.GetTransform().Position();
}

}  // namespace

// All three components are required, which is why OnEntityRegistered can dereference them
// unchecked.
void ESRoadBuilding::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CBuilding, Components::CDraggable, Components::CHoverable>();
}

// Collects the line renderers among the direct children and stores the unscaled width, tiling,
// offset and cast size that ApplyContinentScale multiplies. Only the first line gives the defaults
// and is drawn; with no lines at all, dragging still builds roads but shows nothing.
Engine::Task<> ESRoadBuilding::OnSystemEnable() {
    _selectionLines.clear();
    Engine::Transform& self = GetTransform();
    for (int i = 0; i < self.ChildCount(); ++i) {
        if (auto* line = self.GetChild(i).GetGameObject().GetComponent<Engine::LineRenderer>()) {
            _selectionLines.push_back(line);
        }
    }
    _managersResolved = co_await Managers::ResolveAllAsync(_mCamera, _mPool, _mConfig, _mData,
                                                           _mMeta, _uiManager, _mRoadBuilder);
    // Without the popups roads are still built; the registry has said what is missing.
    if (_managersResolved) {
        _costPopup = co_await _uiManager->ResolveUIEntityAsync<UI::UIPCostPopup>();
        _cityUpgradePopup = co_await _uiManager->ResolveUIEntityAsync<UI::UIPCityUpgradePopup>();
    }
    if (!_selectionLines.empty()) {
        Engine::LineRenderer& first = *_selectionLines.front();
        _selectionCurveDefaultWidth = first.StartWidth();
        _selectionCurveDefaultTiling =
            first.SharedMaterial() != nullptr ? first.SharedMaterial()->MainTextureScale().x : 1.0f;
    }
    _selectionDefaultLineOffset = LineOffset;
    _selectionDefaultCircleCastSize = CircleCastSize;
    for (Engine::LineRenderer* line : _selectionLines) {
        // Two points, matching the pair DrawSelectionLine fills in.
        line->SetPositionCount(2);
        line->GetGameObject().SetActive(false);
    }
}

// Scales from the stored defaults and not from the current values, so repeated calls do not add
// up: scale 2 set twice is still 2. It needs OnSystemEnable to have stored them, and a scale other
// than 0, as the tiling is divided by it. With width 0.2 and tiling 4, scale 2 gives width 0.4 and
// tiling 2, which keeps the pattern in proportion.
void ESRoadBuilding::ApplyContinentScale(float scale) {
    for (Engine::LineRenderer* line : _selectionLines) {
        line->SetStartWidth(_selectionCurveDefaultWidth * scale);
        line->SetEndWidth(_selectionCurveDefaultWidth * scale);
        line->GetMaterial().SetTextureScale(Engine::Material::MainTexId(),
                                            {_selectionCurveDefaultTiling / scale, 1.0f});
    }
    LineOffset = _selectionDefaultLineOffset * scale;
    CircleCastSize = _selectionDefaultCircleCastSize * scale;
}

void ESRoadBuilding::OnEntityRegistered(Entity& entity) {
    if (!_managersResolved) {
        return;
    }
    CBuilding& building = *entity.EComponent<CBuilding>();
    auto& hover = *entity.EComponent<Components::CHoverable>();
    AddToEntityDisposable(
        entity, hover.OnMouseEnter.Subscribe(
                    [this, &building](const Engine::PointerEventData&) { HoverIn(building); }));
    AddToEntityDisposable(
        entity, hover.OnMouseExit.Subscribe(
                    [this, &building](const Engine::PointerEventData&) { HoverOut(building); }));
    // A drag may start at a city too: it builds the road from the producer it ends on.
    auto& drag = *entity.EComponent<Components::CDraggable>();
    AddToEntityDisposable(
        entity, drag.OnDragStarted.Subscribe([this, &building](const Engine::PointerEventData&) {
            _targetEntity = &building;
            AppManagers::Sounds::Play(Configs::SoundTypes::RoadStarted);
        }));
    AddToEntityDisposable(entity, drag.OnDragged.Subscribe(
                                      [this, &building](const Engine::PointerEventData& pointer) {
                                          DragStep(pointer, building);
                                      }));
    AddToEntityDisposable(
        entity, drag.OnDragEnded.Subscribe(
                    [this, &building](const Engine::PointerEventData&) { DragEnd(building); }));
}

void ESRoadBuilding::OnEntityUnregistered(Entity& entity) {
    // The roads are dropped from a building that leaves, so it does not come back with old ones in
    // its list.
    if (CBuilding* building = entity.EComponent<CBuilding>()) {
        building->ConnectedRoads.Clear();
    }
}

// Counts the buildings under the finger, because neighbours can overlap. If B is entered before A
// is left, the count goes 1, 2, 1 and B stays hovered; if A is left first, the count reaches 0,
// the hover is cleared and entering B sets it again.
void ESRoadBuilding::HoverIn(CBuilding& building) {
    // Entering the same building again gives no second tap of vibration.
    if (_hoveredEntity.Get() != &building) {
        AppManagers::Vibrations::PlayVibration(VibrationsTypes::LightImpact);
    }
    _hoveredEntity = &building;
    building.Selected.SetValue(true);
    ++_colEnteredCount;
}

void ESRoadBuilding::HoverOut(CBuilding& building) {
    --_colEnteredCount;
    building.Selected.SetValue(false);
    if (_colEnteredCount <= 0) {
        _hoveredEntity = nullptr;
    }
}

// Decides whether a drag from source to target makes a road, and between which buildings. The
// source must be a producer: a resource building starts the road itself, while a small resource
// passes its type on and the road starts at its parent city. The target may be a city or a small
// resource, which stands for its parent city. An invalid rule is returned with nothing filled in,
// so callers must check Valid before they use its pointers.
ESRoadBuilding::PairRule ESRoadBuilding::DecidePair(CBuilding& source, CBuilding& target,
                                                    bool canBuildToExistingResources) {
    PairRule rule;
    ResourceType type = ResourceType::Empty;
    CCity* sourceCity = nullptr;  // set when the source is a small resource
    if (const CResource* resource = ResourceOf(source)) {
        type = resource->Type;
    } else if (const CSmallResource* small = SmallOf(source)) {
        type = small->Type.Value();
        sourceCity = small->ParentCity.Get();
        if (type == ResourceType::Empty || sourceCity == nullptr) {
            return rule;  // an untyped small resource starts nothing
        }
    } else {
        return rule;  // cities start nothing
    }
    // For example, a small resource typed Water in city P dragged to city Q gives a road from P's
    // building to Q's building, of type Water.
    CBuilding* roadStart = sourceCity != nullptr ? BuildingOf(sourceCity) : &source;
    if (roadStart == nullptr) {
        return rule;
    }
    // A city that already has the type refuses another road of it, unless building to existing
    // resources is allowed. Even then the pair check below still turns down two buildings already
    // joined for this type.
    auto free = [&](const CCity& city) {
        return canBuildToExistingResources || !Connected(city, type);
    };

    CCity* city = CityOf(target);
    CBuilding* cityBuilding = &target;
    if (city == nullptr) {
        const CSmallResource* small = SmallOf(target);
        city = small != nullptr ? small->ParentCity.Get() : nullptr;
        if (city == nullptr) {
            return rule;  // a resource building never takes a road
        }
        cityBuilding = BuildingOf(city);
        if (cityBuilding == nullptr) {
            return rule;
        }
    }
    // A road back into the source's own city joins nothing.
    if (city == sourceCity || !free(*city) ||
        AppManagers::MRoadBuilder::CheckIfResourceConnected(source, target, type)) {
        return rule;
    }
    rule.Valid = true;
    rule.DrawnEnd = cityBuilding;
    rule.PricedEnd = cityBuilding;
    rule.RoadA = roadStart;
    rule.RoadB = cityBuilding;
    rule.Connects = city;
    rule.Type = type;
    return rule;
}

// Hides the lines and unselects the buildings found by the last line cast. Colliders are held
// weakly, so one that has gone since then is passed over; the building is looked up through the
// parents, as the collider may sit on a child object.
void ESRoadBuilding::TurnOffSelection() {
    for (Engine::LineRenderer* line : _selectionLines) {
        line->GetGameObject().SetActive(false);
    }
    for (Engine::RaycastHit2D& hit : _hitResults) {
        if (Engine::Collider2D* collider = hit.Collider.Get()) {
            if (auto* building = collider->GetGameObject().GetComponentInParent<CBuilding>()) {
                building->Selected.SetValue(false);
            }
        }
    }
}

// Starts the line LineOffset away from the building and ends it exactly at the target. With offset
// 0.5, a line from (0, 0) to (3, 4) has length 5 and direction (0.6, 0.8), so it starts at (0.3,
// 0.4). Both points get RoadZ as their depth, whatever z came in.
void ESRoadBuilding::DrawSelectionLine(const glm::vec3& from, const glm::vec3& to) {
    if (_selectionLines.empty()) {
        return;
    }
    Engine::LineRenderer& line = *_selectionLines.front();
    const glm::vec2 planar{to.x - from.x, to.y - from.y};
    const float length = glm::length(planar);
    // Closer than the offset the start would lie beyond the end. With an offset above 0 this also
    // keeps a zero length away from the division below.
    if (length < LineOffset) {
        line.GetGameObject().SetActive(false);
        return;
    }
    line.GetGameObject().SetActive(true);
    const glm::vec2 dir = planar / length;
    _linePoints[0] = {from.x + dir.x * LineOffset, from.y + dir.y * LineOffset, RoadZ};
    _linePoints[1] = {to.x, to.y, RoadZ};
    line.SetPositions(_linePoints);
}

// Runs for each move of the drag and leaves the state DragEnd works from: _targetEntity is set
// only while the hovered pair makes a road, and _currentCost is that pair's price. Without a valid
// pair the line follows the finger and the popup closes.
void ESRoadBuilding::DragStep(const Engine::PointerEventData& pointer, CBuilding& pressed) {
    // Looked for first: the hide call builds its exception list, and this runs every frame.
    for (Brimlet::Core::UI::UIPanel* panel : _uiManager->ShowedPanels()) {
        if (panel != _costPopup && dynamic_cast<Interfaces::IInGamePopup*>(panel) != nullptr) {
            _uiManager->HideAllPanelsOfType<Interfaces::IInGamePopup>({_costPopup});
            // Hiding can change the list being walked, so the loop ends here; the one call has
            // dealt with all of those popups anyway.
            break;
        }
    }
    TurnOffSelection();
    // A second finger belongs to the camera's pinch; the event's used flag is read by nobody,
    // so there is nothing of it to reset.
    if (Engine::Input::TouchCount() > 1) {
        return;
    }
    const glm::vec3 start = pressed.GetTransform().Position();
    // Without a camera the end stays on the start, and the line has no length.
    glm::vec3 end = start;
    if (const Engine::Camera* camera = _mCamera->MainCamera()) {
        const glm::vec3 world =
            camera->ScreenToWorldPoint({pointer.Position.x, pointer.Position.y, 0.0f});
        end = {world.x, world.y, 0.0f};
    }
    CBuilding* hovered = _hoveredEntity.Get();
    if (hovered != nullptr && hovered != &pressed) {
        // The hits are kept in _hitResults for TurnOffSelection to unselect at the next step.
        Engine::Physics2D::Linecast({start.x, start.y}, {end.x, end.y}, CityMask, _hitResults);
        _targetEntity = hovered;
        DrawSelectionLine(start, ConnectionOf(*hovered));
        // From a city the pair is read the other way round: the same road, price and refusals.
        const bool fromCity = CityOf(pressed) != nullptr;
        CBuilding& source = fromCity ? *hovered : pressed;
        CBuilding& target = fromCity ? pressed : *hovered;
        const PairRule rule = DecidePair(source, target, CanBuildToExistingResources);
        // Dragged from a producer, the line jumps to the city the road will reach, even if the
        // finger is over one of its small resources. Dragged from a city, it ends at the hovered
        // producer.
        if (rule.Valid) {
            // The line and the price stay where the finger is.
            const glm::vec3 drawnEnd = ConnectionOf(fromCity ? *hovered : *rule.DrawnEnd);
            DrawSelectionLine(start, drawnEnd);
            _currentCost = _mMeta->CalculateRoadCost(source, *rule.PricedEnd);
            ShowCostPopup(drawnEnd, _currentCost, rule.Type);
            return;
        }
    }
    // Clearing the target is what makes a release here build nothing.
    _targetEntity = nullptr;
    DrawSelectionLine(start, end);
    HideCostPopup();
}

// Remembers what was last shown and skips the call when nothing differs. The open check is part of
// the test: a popup closed in between must be set again even with the same values.
void ESRoadBuilding::ShowCostPopup(const glm::vec3& position, double cost, ResourceType type) {
    if (_costPopup == nullptr) {
        return;
    }
    // The finger moves every frame over the same target: the popup already says it all.
    const bool same = _costPopup->IsOpen().Value() && _popupPosition == position &&
                      _popupCost == cost && _popupType == type;
    if (same) {
        return;
    }
    _popupPosition = position;
    _popupCost = cost;
    _popupType = type;
    _costPopup->SetPopup(position, cost, type);
}

void ESRoadBuilding::HideCostPopup() {
    // Only a shown popup is hidden: a drag with no target runs this every frame.
    if (_uiManager != nullptr && _costPopup != nullptr && _costPopup->IsOpen().Value()) {
        // Hiding is a task and this method cannot wait for it, so it is started to run alongside.
        Engine::RunParallel(_uiManager->HidePanel(_costPopup), _uiManager);
    }
}

// Works out the two ends of the road, its type and the city it connects. On false some fields of
// release may already be set, so it may be used only after true.
bool ESRoadBuilding::PlanRelease(CBuilding& source, CBuilding& target, Release& release) const {
    CResource* resource = ResourceOf(source);
    CSmallResource* sourceSmall = SmallOf(source);
    CCity* targetCity = CityOf(target);
    CSmallResource* targetSmall = SmallOf(target);
    if (resource != nullptr) {
        release.Type = resource->Type;
        if (targetCity != nullptr) {
            release.Connects = targetCity;
            release.RoadA = &source;
            release.RoadB = &target;
            return true;
        }
        if (CCity* targetParent =
                targetSmall != nullptr ? targetSmall->ParentCity.Get() : nullptr) {
            if (targetSmall->Type.Value() == ResourceType::Empty) {
                // A small resource without a type takes the type of the resource building dragged
                // to it. It is only noted here; DragEnd writes it once the road stands.
                release.TakesType = targetSmall;
            }
            if (Connected(*targetParent, release.Type) && !CanBuildToExistingResources) {
                return false;
            }
            release.Connects = targetParent;
            release.RoadA = &source;
            release.RoadB = BuildingOf(targetParent);
            return release.RoadB != nullptr;
        }
        return false;
    }
    // From here the source is a small resource, or nothing that can start a road. It needs both a
    // parent city and a type, and the road runs from that city.
    CCity* parent = sourceSmall != nullptr ? sourceSmall->ParentCity.Get() : nullptr;
    if (parent == nullptr || sourceSmall->Type.Value() == ResourceType::Empty) {
        return false;
    }
    release.Type = sourceSmall->Type.Value();
    CCity* destination = targetCity;
    if (destination == nullptr && targetSmall != nullptr) {
        destination = targetSmall->ParentCity.Get();
    }
    // The destination must be another city than the parent, and one still without this type unless
    // building to existing resources is allowed.
    if (destination == nullptr || destination == parent ||
        (Connected(*destination, release.Type) && !CanBuildToExistingResources)) {
        return false;
    }
    release.Connects = destination;
    release.RoadA = BuildingOf(parent);
    release.RoadB = BuildingOf(destination);
    return release.RoadA != nullptr && release.RoadB != nullptr;
}

void ESRoadBuilding::DragEnd(CBuilding& pressed) {
    // Target and hover are read into locals before ResetDrag clears them at the end.
    HideCostPopup();
    CBuilding* released = _targetEntity.Get();
    // Let go over another building without a road: the player hears why nothing happened.
    CBuilding* hovered = _hoveredEntity.Get();
    bool built = false;
    // A second finger means a pinch and not a release. The price is the one the last DragStep put
    // in the popup, so the player pays what was shown; money equal to the price is enough, as 100
    // for a road of 100 leaves 0.
    if (Engine::Input::TouchCount() <= 1 && released != nullptr && hovered != &pressed &&
        _currentCost <= _mData->CSD.Money.Value()) {
        AppManagers::Vibrations::PlayVibration(VibrationsTypes::MediumImpact);
        // The same turn as in DragStep, so that a drag begun at a city is planned from the
        // producer.
        const bool fromCity = CityOf(pressed) != nullptr;
        CBuilding& source = fromCity ? *released : pressed;
        CBuilding& target = fromCity ? pressed : *released;
        Release r;
        // The check is made on the two buildings the road will join, which for a small resource is
        // its parent city's building and not the one touched.
        if (PlanRelease(source, target, r) &&
            !AppManagers::MRoadBuilder::CheckIfResourceConnected(*r.RoadA, *r.RoadB, r.Type)) {
            // Charged, connected and typed only for a road that exists: a failed spawn changes
            // nothing.
            if (_mRoadBuilder->BuildNewRoad(*r.RoadA, *r.RoadB, r.Type) != nullptr) {
                if (r.TakesType != nullptr) {
                    r.TakesType->Type.SetValue(r.Type);
                }
                Connect(*r.Connects, r.Type);
                auto& money = _mData->CSD.Money;
                // The balance is read at this point and not before the road was built, so a change
                // made in the meantime is kept.
                money.SetValue(money.Value() - _currentCost);
                built = true;
            }
        }
    }
    if (built) {
        AppManagers::Sounds::Play(Configs::SoundTypes::RoadBuilt);
    } else if (hovered != nullptr && hovered != &pressed) {
        // Letting go over empty ground or back on the pressed building is a cancelled drag and
        // stays silent.
        AppManagers::Sounds::Play(Configs::SoundTypes::RoadRefused);
    }
    ResetDrag();
}

// Closes the popup itself, so it also works without DragEnd; when DragEnd has closed it already,
// the open check makes a second call harmless.
void ESRoadBuilding::ResetDrag() {
    HideCostPopup();
    _targetEntity = nullptr;
    _hoveredEntity = nullptr;
    TurnOffSelection();
}

}  // namespace Veltra::Systems
