// City looks: plates, small resources, picture, saved power level, the coin bounce and the
// upgrade pop.
#include "game/systems/es_city_view.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tasks/waits.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/components/map_components.h"
#include "game/configs/core_config.h"
#include "game/ui/panels/coin_bursts.h"
#include "game/ui/ui_punch.h"

namespace Veltra::Systems {

using Brimlet::Core::ManagersCore::Managers;
using Components::CBuilding;
using Components::CCity;
using Components::ResourceType;

// Keeps a city's look in step with its values. Registration first restores the saved power level,
// then subscribes to the grade, the power level, the connection flag of each resource type and the
// coin signal, with all subscriptions ending with the entity. The grade decides how many plates
// show, the flags decide their colours, and the power level picks the picture and is written back
// to the save data. The coin bounce and the upgrade pop are routines that scale the same
// transform, so the disposables and the playing flag on the city keep them from running together.
void ESCityView::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CBuilding, CCity>();
}

int ESCityView::PictureIndex(int powerLevel) {
    // Five levels share a picture: 1 to 5 give 0, 6 to 10 give 1. The max keeps a level far below
    // zero from giving a negative index.
    return std::max((powerLevel - 1) / 5, 0);
}

Engine::Task<> ESCityView::OnSystemEnable() {
    _managersResolved = co_await Managers::ResolveAllAsync(_mConfig, _mData);
}

void ESCityView::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    if (!_managersResolved) {
        return;
    }
    CCity& city = *entity.EComponent<CCity>();
    const int id = entity.EComponent<CBuilding>()->UniqueID;
    // Restored before the power level subscription below, so that the saved level arrives there as
    // the first one and does not pop.
    if (const int* stored = _mData->CSD.UpgradedCities.TryGet(id)) {
        city.PowerLevel.SetValue(*stored);
    }
    // Plates start in the Empty colour; UpdatePlateColors later paints only those that have a
    // connected type.
    if (const Engine::Color* empty = _mConfig->Core().ResourceColors.TryGet(ResourceType::Empty)) {
        for (Engine::SpriteRenderer* plate : city.PlateRenderers) {
            if (plate != nullptr) {
                plate->SetColor(*empty);
            }
        }
    }
    AddToEntityDisposable(entity, city.Grade.AsObservable().DistinctUntilChanged().Subscribe(
                                      [this, &city](const int& grade) { ShowGrade(city, grade); }));
    AddToEntityDisposable(entity, city.PowerLevel.AsObservable().DistinctUntilChanged().Subscribe(
                                      [this, &city, id, shown = 0](const int& level) mutable {
                                          // The picture and the save come first, so the new
                                          // picture is already in place when the pop starts.
                                          ShowPowerLevel(city, id, level);
                                          // The level the city comes with does not pop.
                                          if (shown > 0 && level > shown) {
                                              PlayUpgrade(city);
                                          }
                                          // Updated on a drop as well, so a later rise is compared
                                          // with the level last shown: after a stored 7, going to
                                          // 8 pops.
                                          shown = level;
                                      }));
    for (auto& [type, connected] : city.ResourceTypesConnected) {
        // One flag changing repaints all plates, because it can shift the place of every type
        // after it.
        AddToEntityDisposable(
            entity, connected.Subscribe([this, &city](const bool&) { UpdatePlateColors(city); }));
    }
    // Covers the connections that already stand when the city registers.
    UpdatePlateColors(city);
    AddToEntityDisposable(entity, city.OnCoinReceived.Subscribe([this, &city] {
        if (city.UpgradeAnimationPlaying) {
            return;
        }
        // Stops a bounce still running, so that two routines never write the same scale; the new
        // one starts again from the beginning.
        city.ReceiveCoinAnimationDisposable.Clear();
        Engine::RoutineHandle bounce = Engine::StartRoutine(*this, Reception(city));
        city.ReceiveCoinAnimationDisposable.Add(
            Engine::Subscription::FromAction([bounce]() mutable { bounce.Stop(); }));
    }));
}

void ESCityView::ShowGrade(CCity& city, int grade) const {
    for (size_t i = 0; i < city.PlateTransforms.size(); ++i) {
        // Grade 2 of three plates shows plates 0 and 1 and shrinks plate 2 to nothing. Plates hide
        // by scale, small resources by being switched off.
        const bool shown = static_cast<int>(i) < grade;
        if (Engine::Transform* plate = city.PlateTransforms[i]) {
            const float scale = i < PlateActiveScales.size() ? PlateActiveScales[i] : 1.0f;
            plate->SetLocalScale(glm::vec3(shown ? scale : 0.0f));
        }
        if (i < city.ChildResources.size() && city.ChildResources[i] != nullptr) {
            city.ChildResources[i]->GetGameObject().SetActive(shown);
        }
    }
}

void ESCityView::ShowPowerLevel(CCity& city, int buildingId, int level) const {
    const auto& lists = _mConfig->Core().CityGradeSprites;
    // A colour number without a list, an empty list or a name without a loaded sprite keeps the
    // current picture.
    if (city.BuildingRenderer != nullptr && city.ColorNumber >= 0 &&
        static_cast<size_t>(city.ColorNumber) < lists.size()) {
        const auto& names = lists[static_cast<size_t>(city.ColorNumber)].List;
        if (!names.empty()) {
            // Past the last band the last picture stays.
            const size_t index =
                std::min(static_cast<size_t>(PictureIndex(level)), names.size() - 1);
            if (auto it = CitySprites.find(names[index]); it != CitySprites.end()) {
                city.BuildingRenderer->SetSprite(it->second);
            }
        }
    }
    // Level 0 is not stored, so a city never upgraded gets no entry.
    if (level > 0) {
        _mData->CSD.UpgradedCities.InsertOrAssign(buildingId, level);
    }
}

void ESCityView::UpdatePlateColors(CCity& city) const {
    const auto& colors = _mConfig->Core().ResourceColors;
    // Counts the connected types passed so far, which is also the plate index: with the first type
    // unconnected and the next two connected, those two take plates 0 and 1.
    size_t k = 0;
    for (const auto& [type, connected] : city.ResourceTypesConnected) {
        if (!connected.Value()) {
            continue;
        }
        if (k < city.PlateRenderers.size() && city.PlateRenderers[k] != nullptr) {
            if (const Engine::Color* color = colors.TryGet(type)) {
                city.PlateRenderers[k]->SetColor(*color);
            }
        }
        // Advanced even when the plate is missing or its colour is unknown, so the types after it
        // keep their places.
        ++k;
        for (Components::CSmallResource* small : city.ChildResources) {
            if (small == nullptr) {
                continue;
            }
            // The type already has its small resource, so no second one is taken.
            if (small->Type.Value() == type) {
                break;
            }
            // The first Empty slot takes the type. Nothing in this method empties a slot again, so
            // the slots keep the order in which types connected, while the plates follow the map.
            if (small->Type.Value() == ResourceType::Empty) {
                small->Type.SetValue(type);
                small->GetGameObject().SetActive(true);
                break;
            }
        }
    }
}

Engine::Routine ESCityView::Reception(CCity& city) {
    Engine::Transform* parent = city.BuildingRendererParent;
    if (parent == nullptr) {
        co_return;
    }
    for (float elapsed = 0.0f;;) {
        const float t = std::min(elapsed / kReceptionDuration, 1.0f);
        const float a = OnReceptionScaleCurve.Evaluate(t);
        // Width and height always add up to 2: at the curve's 1.22 the height is 0.78, which reads
        // as a squash. The depth is left alone.
        parent->SetLocalScale({a, 2.0f - a, parent->LocalScale().z});
        // Tested after the scale is set, so the curve's end value is applied before the routine
        // ends.
        if (t >= 1.0f) {
            co_return;
        }
        co_await Engine::NextFrame();
        elapsed += static_cast<float>(Engine::Time::DeltaTime());
    }
}

void ESCityView::PlayUpgrade(CCity& city) {
    // A second purchase during the wait or the pop stops the first routine, which then cannot
    // lower the flag itself.
    city.UpgradeAnimationDisposable.Clear();
    city.UpgradeAnimationPlaying = false;
    Engine::RoutineHandle pop = Engine::StartRoutine(*this, Upgraded(city));
    city.UpgradeAnimationDisposable.Add(Engine::Subscription::FromAction([pop, &city]() mutable {
        pop.Stop();
        city.UpgradeAnimationPlaying = false;
    }));
}

Engine::Routine ESCityView::Upgraded(CCity& city) {
    Engine::Transform* parent = city.BuildingRendererParent;
    if (parent == nullptr) {
        co_return;
    }
    // Coin bounces still play during this wait, as the flag goes up only after it.
    co_await Engine::Delay(UI::CoinBursts::kFlightSeconds);
    // The pop takes over from a coin bounce and keeps the next ones off until it ends.
    city.ReceiveCoinAnimationDisposable.Clear();
    city.UpgradeAnimationPlaying = true;
    for (float elapsed = 0.0f;;) {
        const float t = std::min(elapsed / kUpgradePopDuration, 1.0f);
        const float a = UI::UIPunch::ScaleAt(t, kUpgradePopAmount);
        parent->SetLocalScale({a, a, parent->LocalScale().z});
        if (t >= 1.0f) {
            break;
        }
        co_await Engine::NextFrame();
        elapsed += static_cast<float>(Engine::Time::DeltaTime());
    }
    city.UpgradeAnimationPlaying = false;
}

}  // namespace Veltra::Systems
