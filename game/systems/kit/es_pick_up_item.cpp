// Items pulled to the player and picked on contact.
#include "game/systems/kit/es_pick_up_item.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/ecs/system_declarations.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_world.h"
#include "game/components/kit/character_components.h"
#include "game/components/kit/navigation_components.h"
#include "game/components/kit/pick_up_components.h"
#include "game/utilities/pool.h"
#include "game/utilities/pull_to.h"

namespace Veltra::Systems {

using Brimlet::Core::ManagersCore::Managers;
using Components::CDistanceToPlayer;
using Components::CPickUpItem;

namespace {
// Two independent paths act on an item: OnSystemUpdate starts a pull routine once the player is in
// range, and the collider's trigger event leads to Pick, whether or not a pull is running. Both go
// through the item's ItemState in _items, whose flags make each step happen once per registration.
// The player comes from the world manager, so pulling waits until OnSystemEnable has resolved it.
Engine::Subscription StopOnDispose(Engine::RoutineHandle handle) {
    return Engine::Subscription::FromAction([handle]() mutable { handle.Stop(); });
}
}  // namespace

void ESPickUpItem::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CDistanceToPlayer, CPickUpItem>();
}

Engine::Task<> ESPickUpItem::OnSystemEnable() {
    _managersResolved = co_await Managers::ResolveAllAsync(_world);
    // Without the managers there is no player subscription, _playerT stays empty and
    // OnSystemUpdate returns early.
    if (!_managersResolved) {
        co_return;
    }
    LifetimeDisposables.Add(_world->Player.Subscribe(
        [this](const Engine::Ref<Engine::GameObject>& p) { _playerT = p; }));
}

void ESPickUpItem::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    CPickUpItem& item = *entity.EComponent<CPickUpItem>();
    // The state is overwritten even if the key exists, so an item registered again can be pulled
    // and picked again. The reference stays valid as the map grows, which the trigger callback
    // relies on.
    ItemState& state = _items[&item] = ItemState{};
    AddToEntityDisposable(entity,
                          Engine::Subscription::FromAction([this, &item] { _items.erase(&item); }));
    if (item.ActivationCollider == nullptr) {
        ELogError("The pick-up item has no activation collider", item);
        return;
    }
    AddToEntityDisposable(
        entity, item.ActivationCollider->TriggerEnter().Subscribe(
                    [this, &item, &state](Engine::Collider* other) {
                        if (!state.Picked && other != nullptr &&
                            other->GetGameObject().GetComponent<Components::CPlayer>() != nullptr) {
                            Pick(item, state);
                        }
                    }));
}

void ESPickUpItem::Pick(CPickUpItem& item, ItemState& state) {
    // Set before the handlers of Picked run, so a further touch cannot pick the item twice.
    state.Picked = true;
    item.Picked.Execute();
    const glm::vec3 at = item.GetTransform().Position();
    if (item.PickUpFxPrefab != nullptr) {
        // glm's quaternion constructor takes w first, so this is no rotation.
        Utilities::Pool::Spawn(*item.PickUpFxPrefab, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    if (item.PoolVariant) {
        Utilities::Pool::Despawn(item.GetGameObject());
    } else {
        Engine::Object::Destroy(&item.GetGameObject());
    }
}

void ESPickUpItem::OnSystemUpdate() {
    Engine::GameObject* player = _playerT.Get();
    if (player == nullptr) {
        return;
    }
    for (Brimlet::Core::ECS::Entity* entity : AffectedEntities()) {
        CPickUpItem& item = *entity->EComponent<CPickUpItem>();
        const CDistanceToPlayer& distance = *entity->EComponent<CDistanceToPlayer>();
        auto it = _items.find(&item);
        // Squares are compared: with a PickUpRange of 3, a squared distance of 9 starts the pull
        // and 9.5 does not.
        if (it == _items.end() || it->second.Pulling || it->second.Picked ||
            distance.DistanceToPlayerSqr > item.PickUpRange * item.PickUpRange) {
            continue;
        }
        // Stays set when the player moves out of range; without it a new routine would start every
        // frame.
        it->second.Pulling = true;
        // The routine moves the item's transform, so its handle is stopped along with the entity's
        // other disposables.
        AddToEntityDisposable(
            *entity,
            StopOnDispose(Engine::StartRoutine(
                *this, Utilities::PullTo(item.GetTransform(), player->GetTransform(), item.PullTime,
                                         item.PullHeight, item.PullHeightOffset))));
    }
}

}  // namespace Veltra::Systems
