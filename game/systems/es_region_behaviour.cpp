// The region state machine: purchase credits from level-ups, purchasable neighbours, the lock
// holder's look, and the purchase itself.
#include "game/systems/es_region_behaviour.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/precondition.h"
#include "engine/render/text_renderer.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/managers/managers.h"
#include "framework/modules/input/triggerable.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/app_managers/m_sounds.h"
#include "game/components/map_components.h"
#include "game/ui/hud/map_hint.h"
#include "game/ui/panels/coin_bursts.h"
#include "game/ui/ui_punch.h"
#include "game/utilities/utility_calculations.h"

namespace Veltra::Systems {

using Brimlet::Core::ECS::Entity;
using Brimlet::Core::ManagersCore::Managers;
using Components::AreaState;
using Components::CRegion;

namespace {
// Moves regions between locked, purchasable and unlocked, and sells them. Level-ups change a
// stored count of purchase credits, and each change of that count re-evaluates every registered
// region: those beside unlocked land go on sale while credits remain. A region's state passes on
// to its child areas and sets up its lock holder; while it is on sale, a money subscription keeps
// the price tag current. A tap on an affordable price leads to Purchase, which changes the same
// money, count and state values and so runs these handlers again. The managers must be found
// before regions register.
void SetActive(Engine::GameObject* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}

// A missing object counts as not shown.
bool ActiveSelf(const Engine::GameObject* object) {
    return object != nullptr && object->ActiveSelf();
}

// A tag that comes up, or that the money now reaches, pops once to catch the eye.
void Pop(Engine::GameObject* tag) {
    if (tag == nullptr) {
        return;
    }
    auto* pop = tag->GetComponent<UI::UIPunch>();
    if (pop == nullptr) {
        // Only a punch added here gets this amount; one already on the tag keeps its own.
        pop = &tag->AddComponent<UI::UIPunch>();
        pop->Amount = 0.35f;
    }
    pop->Play();
}
}  // namespace

void ESRegionBehaviour::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CRegion>();
}

Engine::Task<> ESRegionBehaviour::OnSystemEnable() {
    _managersResolved = co_await Managers::ResolveAllAsync(_mData, _mMeta);
    if (!_managersResolved) {
        co_return;
    }
    auto& csd = _mData->CSD;
    // Read before subscribing, so the first change is measured from the level the game was loaded
    // with.
    _prevLevel = csd.Level.Value();
    // Skip(1) drops the value delivered on subscribing, which is no level-up. After that the
    // credits grow by the difference: a count of 1 and a step from level 5 to 8 give 4. A falling
    // level takes credits away.
    LifetimeDisposables.Add(csd.Level.AsObservable().Skip(1).Subscribe([this](const int& level) {
        auto& count = _mData->CSD.CanUnlockRegionsCount;
        // A level set from outside may jump across the whole int range: the sum saturates.
        const int64_t sum = int64_t{count.Value()} + (int64_t{level} - int64_t{_prevLevel});
        count.SetValue(static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max())));
        _prevLevel = level;
    }));
    LifetimeDisposables.Add(
        csd.CanUnlockRegionsCount.Subscribe([this](const int& c) { OnCanUnlockCount(c); }));
}

void ESRegionBehaviour::OnCanUnlockCount(int count) {
    // Locking is a pass of its own, because in a single pass a region visited later would lock
    // again a neighbour already put on sale. Going through Locked also clears the region's money
    // subscription in OnRegionState, so putting it back on sale leaves one subscription rather
    // than two, and the price is worked out anew.
    for (Entity* entity : AffectedEntities()) {
        CRegion& region = *entity->EComponent<CRegion>();
        if (region.CurrentState.Value() != AreaState::Unlocked) {
            region.CurrentState.SetValue(AreaState::Locked);
        }
    }
    // The count can be negative after a level drop; nothing is on sale then either.
    if (count <= 0) {
        return;
    }
    for (Entity* entity : AffectedEntities()) {
        CRegion& region = *entity->EComponent<CRegion>();
        if (region.CurrentState.Value() != AreaState::Unlocked) {
            continue;
        }
        // References to regions that are gone give null and are skipped.
        for (const Engine::Ref<CRegion>& ref : region.NeighbourRegions) {
            CRegion* neighbour = ref.Get();
            if (neighbour != nullptr && neighbour->CurrentState.Value() != AreaState::Unlocked) {
                neighbour->CurrentState.SetValue(AreaState::CanUnlockForMoney);
            }
        }
    }
}

void ESRegionBehaviour::OnEntityRegistered(Entity& entity) {
    if (!_managersResolved) {
        return;
    }
    CRegion& region = *entity.EComponent<CRegion>();
    const auto& unlocked = _mData->CSD.UnlockedRegions;
    const auto found = std::find(unlocked.begin(), unlocked.end(), region.UniqueID);
    if (found != unlocked.end()) {
        region.CurrentState.SetValue(AreaState::Unlocked);
        // The position in the purchase list, counted from 0: the third region bought gets 2, the
        // same number Purchase gives it.
        region.UnlockedAtLevel = static_cast<int32_t>(found - unlocked.begin());
    }

    // The entity list is still empty while the system enables, so the count handler has not
    // seen this region: give it the state that handler would give it now. Otherwise a credit
    // saved unspent could not be used before the next level-up.
    if (region.CurrentState.Value() != AreaState::Unlocked) {
        region.CurrentState.SetValue(AreaState::Locked);
    }
    if (_mData->CSD.CanUnlockRegionsCount.Value() > 0) {
        auto raise = [](CRegion& r) {
            if (r.CurrentState.Value() != AreaState::Unlocked) {
                r.CurrentState.SetValue(AreaState::CanUnlockForMoney);
            }
        };
        // Regions register in no fixed order, so both directions are checked. An unlocked region
        // raises the neighbours already there, and a region arriving after its unlocked neighbour
        // raises itself. A neighbour raised before its own registration is locked again when it
        // registers and then takes the second branch, which needs the two regions to list each
        // other.
        for (const Engine::Ref<CRegion>& ref : region.NeighbourRegions) {
            CRegion* neighbour = ref.Get();
            if (neighbour == nullptr) {
                continue;
            }
            if (region.CurrentState.Value() == AreaState::Unlocked) {
                raise(*neighbour);
            } else if (neighbour->CurrentState.Value() == AreaState::Unlocked) {
                raise(region);
            }
        }
    }

    // A tap on the padlock or on a price out of reach says what is missing.
    if (Components::CAreaUnlock* lock = region.AreaLock) {
        for (Brimlet::Modules::Input::Triggerable* tap :
             {lock->PadlockButton, lock->NotEnoughButton}) {
            if (tap == nullptr) {
                continue;
            }
            tap->ReplaceTrigger(Engine::PointerEventKind::PointerClick,
                                [this, &region](Engine::PointerEventData&) { Explain(region); });
            // The handler refers to the region, so it must not outlive the entity.
            AddToEntityDisposable(entity, Engine::Subscription::FromAction([tap] {
                                      tap->RemoveTrigger(Engine::PointerEventKind::PointerClick);
                                  }));
        }
    }

    // Held through a pointer, so the record keeps its address while _regions grows; the
    // subscriptions below keep a reference to it.
    auto owned = std::make_unique<RegionRecord>();
    RegionRecord& record = *owned;
    record.Region = &region;
    record.Entity = &entity;
    _regions[&region] = std::move(owned);
    // The record, its button-state bag and the click handler go when the region leaves.
    AddToEntityDisposable(entity, Engine::Subscription::FromAction([this, &region] {
                              auto it = _regions.find(&region);
                              if (it == _regions.end()) {
                                  return;
                              }
                              // PurchaseBound tells that OnMoney put a handler on the button, so
                              // no other handler is removed.
                              if (region.AreaLock != nullptr &&
                                  region.AreaLock->UnlockForMoneyButton != nullptr &&
                                  it->second->PurchaseBound) {
                                  region.AreaLock->UnlockForMoneyButton->RemoveTrigger(
                                      Engine::PointerEventKind::PointerClick);
                              }
                              _regions.erase(it);
                          }));
    // Subscribed last, when the state is settled and the record is in _regions, so the first look
    // drawn is not one of the steps in between.
    AddToEntityDisposable(entity,
                          region.CurrentState.AsObservable().DistinctUntilChanged().Subscribe(
                              [this, &record](const AreaState& v) { OnRegionState(record, v); }));
}

void ESRegionBehaviour::OnRegionState(RegionRecord& record, AreaState state) {
    CRegion& region = *record.Region;
    // Areas have no purchase logic of their own: they take the region's state, and ESAreaView
    // paints them from it.
    for (Components::CArea* area : region.ChildAreas) {
        area->CurrentState.SetValue(state);
    }
    Components::CAreaUnlock* lock = region.AreaLock;
    Engine::GameObject* holder = lock != nullptr ? &lock->GetGameObject() : nullptr;
    switch (state) {
        case AreaState::Hidden:
            return;
        case AreaState::Unlocked:
            SetActive(holder, false);
            // Ends the money subscription, so a bought region no longer updates a price.
            record.ButtonState.Clear();
            return;
        case AreaState::Locked:
            record.ButtonState.Clear();
            SetActive(holder, true);
            if (lock != nullptr) {
                SetActive(lock->LockedGO, true);
                // Both tags are switched off here, so that OnMoney sees neither as shown when the
                // region next goes on sale and lets the right one pop.
                SetActive(lock->EnoughButtonObject, false);
                SetActive(lock->NotEnoughButtonObject, false);
            }
            return;
        case AreaState::CanUnlockForMoney: {
            SetActive(holder, true);
            // Only the padlock is hidden here; which of the two price tags shows is left to
            // OnMoney.
            if (lock != nullptr) {
                SetActive(lock->LockedGO, false);
            }
            // Held by the bag; the bag itself ends with the entity (see OnEntityRegistered).
            record.ButtonState.Add(_mData->CSD.Money.Subscribe(
                [this, &record](const double& money) { OnMoney(record, money); }));
            return;
        }
        case AreaState::CanUnlockForFree:
            SetActive(holder, true);
            return;
    }
    // Every named state returns above, so only a value outside the enum gets here.
    Engine::ThrowUnhandledValue("AreaState", state);
}

void ESRegionBehaviour::OnMoney(RegionRecord& record, double money) {
    Components::CAreaUnlock* lock = record.Region->AreaLock;
    if (lock == nullptr) {
        return;
    }
    // The price depends on the player's current level, so it is worked out on each call rather
    // than kept from when the region went on sale.
    const double cost = _mMeta->CalculateAreaUnlockCost(_mData->CSD.Level.Value());
    const std::string price = Utilities::UtilityCalculations::FormatDoubleShort(cost);
    // Both flags are read before the tags are switched below. At a price of 100, money going from
    // 90 to 120 pops the affordable tag, going on to 130 does not, and falling back to 90 swaps
    // the tags without a pop.
    const bool wasEnough = ActiveSelf(lock->EnoughButtonObject);
    const bool wasShown = wasEnough || ActiveSelf(lock->NotEnoughButtonObject);
    if (cost <= money) {
        SetActive(lock->EnoughButtonObject, true);
        SetActive(lock->NotEnoughButtonObject, false);
        if (!wasEnough) {
            Pop(lock->EnoughButtonObject);
        }
        if (lock->EnoughCostLabel != nullptr) {
            lock->EnoughCostLabel->SetText(price);
        }
        // Kept for the click handler, so the player is charged the price written on the tag.
        record.Cost = cost;
        // One handler that charges the latest price: replacing it on every money change
        // would destroy the handler that is running when the purchase itself changes money.
        if (!record.PurchaseBound && lock->UnlockForMoneyButton != nullptr) {
            record.PurchaseBound = true;
            lock->UnlockForMoneyButton->ReplaceTrigger(
                Engine::PointerEventKind::PointerClick,
                [this, region = record.Region](Engine::PointerEventData&) {
                    // The handler stays on the button until the region leaves, also after the
                    // sale, so each tap looks the record up again and counts only while the region
                    // is on sale.
                    auto it = _regions.find(region);
                    if (it != _regions.end() &&
                        region->CurrentState.Value() == AreaState::CanUnlockForMoney) {
                        Purchase(*it->second);
                    }
                });
        }
    } else {
        SetActive(lock->EnoughButtonObject, false);
        SetActive(lock->NotEnoughButtonObject, true);
        if (!wasShown) {
            Pop(lock->NotEnoughButtonObject);
        }
        if (lock->NotEnoughCostLabel != nullptr) {
            lock->NotEnoughCostLabel->SetText(price);
        }
    }
}

std::string ESRegionBehaviour::WhyLocked(const CRegion& region, const AppManagers::MData& data,
                                         const AppManagers::MMeta& meta) {
    const auto& csd = data.CSD;
    // Reasons are tried in the order in which the player can act on them: the price when the
    // region is already on sale, then the missing neighbour, then the level. The level is named
    // last because a region beside owned land that is not on sale lacks only a credit, and credits
    // come from levels.
    if (region.CurrentState.Value() == AreaState::CanUnlockForMoney) {
        const double cost = meta.CalculateAreaUnlockCost(csd.Level.Value());
        if (cost <= csd.Money.Value()) {
            return "Tap the price to buy this land";
        }
        return "You need " + Utilities::UtilityCalculations::FormatDoubleShort(cost) +
               " coins to buy this land";
    }
    const bool besideOwnLand =
        std::any_of(region.NeighbourRegions.begin(), region.NeighbourRegions.end(),
                    [](const Engine::Ref<CRegion>& ref) {
                        const CRegion* n = ref.Get();
                        return n != nullptr && n->CurrentState.Value() == AreaState::Unlocked;
                    });
    if (!besideOwnLand) {
        return "Buy a neighbouring region first";
    }
    // Wide enough for the level after the last one an int holds.
    return "Reach level " + std::to_string(static_cast<int64_t>(csd.Level.Value()) + 1) +
           " to buy more land";
}

void ESRegionBehaviour::Explain(const CRegion& region) {
    // An unlocked region has nothing to explain.
    if (region.CurrentState.Value() != AreaState::Unlocked) {
        UI::MapHint::Flash(WhyLocked(region, *_mData, *_mMeta));
    }
}

void ESRegionBehaviour::Purchase(RegionRecord& record) {
    auto& csd = _mData->CSD;
    CRegion& region = *record.Region;
    // Runs OnMoney for the regions on sale, this one included, which is why the click handler must
    // survive a money change.
    csd.Money.SetValue(csd.Money.Value() - record.Cost);
    csd.CanUnlockRegionsCount.SetValue(csd.CanUnlockRegionsCount.Value() - 1);
    // Added at the end, since the position in this list is what OnEntityRegistered reads back.
    // With two regions owned, the third makes the size 3 and gets 2.
    csd.UnlockedRegions.push_back(region.UniqueID);
    // Its place in the list, as a restart gives it: prices must not change across a restart.
    region.UnlockedAtLevel = static_cast<int32_t>(csd.UnlockedRegions.size()) - 1;
    region.CurrentState.SetValue(AreaState::Unlocked);
    // Saved once the money, the credit and the list have all changed, so the stored data holds the
    // whole purchase and not a part of it.
    _mData->SaveCSD();
    // Whatever was said about buying it is over.
    UI::MapHint::Flash(std::string(), 0.0);
    AppManagers::Sounds::Play(Configs::SoundTypes::RegionBought);
    // The coins fly to the lock, or to the region itself when it has none.
    UI::CoinBursts::Spend(region.AreaLock != nullptr ? region.AreaLock->GetTransform()
                                                     : region.GetTransform());
}

}  // namespace Veltra::Systems
