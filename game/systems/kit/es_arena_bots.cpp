// The arena bots' round: idle, wander or chase, and their fall.
#include "game/systems/kit/es_arena_bots.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_agent.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/ecs/system_declarations.h"
#include "framework/core/managers/managers.h"
#include "game/app_core/events.h"
#include "game/app_managers/m_game.h"
#include "game/components/kit/arena_components.h"
#include "game/components/kit/character_components.h"
#include "game/components/kit/navigation_components.h"
#include "game/components/kit/pick_up_components.h"
#include "game/components/kit/shooting_components.h"
#include "game/utilities/pool.h"

namespace Veltra::Systems {

using Components::BotBehaviorState;
using Components::CArenaBot;
using Components::CBotBehaviour;
using Components::CDistanceToPlayer;
using Components::CHealth;
using Components::CNMAMovement;

// Runs the arena bots from events and a per-frame update. Round events set a running flag that
// gates the update, and while it is set each living bot's squared distance to the player picks its
// behaviour state and speed. A bot's death signal leads to a one-time fall that shuts down its
// movement and targeting, then spawns pooled coins. Those coins go into a list that the update
// keeps positioned and the pick handlers mark, and a pick during the round adds to the round's
// reward.
void ESArenaBots::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CArenaBot, CBotBehaviour, CNMAMovement, CDistanceToPlayer,
                               CHealth>();
}

// Both subscriptions are made before the wait for MGame, so a round that starts meanwhile is still
// noticed. Until the wait ends _mGame is null, which is why the pick handler tests it.
Engine::Task<> ESArenaBots::OnSystemEnable() {
    LifetimeDisposables.Add(AppCore::Events::RoundStarted().Subscribe([this] {
        _roundRunning = true;
        _coins.clear();
        // Dropped together with the list, so a pick of a coin from an earlier round no longer
        // reaches this system.
        _coinPicks.Clear();
        for (Brimlet::Core::ECS::Entity* entity : AffectedEntities()) {
            // Targeting is not among the components Declare requires, so a bot may lack it.
            auto* targeting = entity->EComponent<Components::CTargeting>();
            if (targeting != nullptr && !entity->EComponent<CArenaBot>()->Dead) {
                targeting->Enable();
            }
        }
    }));
    LifetimeDisposables.Add(AppCore::Events::RoundFinished().Subscribe([this](bool victory) {
        // Cleared before the bots are set to Idle, since OnSystemUpdate would otherwise choose
        // wander or chase for them again.
        _roundRunning = false;
        // The fight is over: the bots stand, lower their guns, and dance over a fallen player.
        for (Brimlet::Core::ECS::Entity* entity : AffectedEntities()) {
            if (entity->EComponent<CArenaBot>()->Dead) {
                continue;
            }
            entity->EComponent<CBotBehaviour>()->CurrentBehaviorState.SetValue(
                BotBehaviorState::Idle);
            if (auto* targeting = entity->EComponent<Components::CTargeting>()) {
                targeting->Disable();
            }
            if (auto* view = entity->EComponent<Components::CCharacterView>(); view && !victory) {
                view->CurrentState.SetValue(Components::CharacterViewStates::Dance);
            }
        }
    }));
    _mGame = co_await Brimlet::Core::ManagersCore::Managers::ResolveAsync<AppManagers::MGame>();
}

void ESArenaBots::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    CArenaBot& bot = *entity.EComponent<CArenaBot>();
    CHealth& health = *entity.EComponent<CHealth>();
    bot.Dead = false;
    // With speeds of zero or more, the first update in a round sees a difference and sends one,
    // even a speed of 0.
    bot.CurrentSpeed = -1.0f;  // none given yet
    // Nobody fights before the round.
    if (auto* targeting = entity.EComponent<Components::CTargeting>();
        targeting && !_roundRunning) {
        targeting->Disable();
    }
    AddToEntityDisposable(entity, entity.EComponent<CNMAMovement>()->ReachedPathTarget.Subscribe(
                                      [&bot] { ++bot.Arrivals; }));
    AddToEntityDisposable(entity, health.Died.Subscribe([this, &entity, &bot] {
        // A repeated death signal is ignored, so the coins drop once.
        if (!bot.Dead) {
            Fall(entity, bot);
        }
    }));
}

void ESArenaBots::OnSystemUpdate() {
    // Runs outside the round too. Once a coin's object is gone or inactive, its record keeps the
    // last position seen.
    for (Coin& coin : _coins) {
        if (const Engine::GameObject* object = coin.Object.Get();
            object != nullptr && object->ActiveInHierarchy()) {
            coin.LastPosition = object->GetTransform().Position();
        }
    }
    for (Brimlet::Core::ECS::Entity* entity : AffectedEntities()) {
        CArenaBot& bot = *entity->EComponent<CArenaBot>();
        if (bot.Dead || !_roundRunning) {
            continue;
        }
        CBotBehaviour& behaviour = *entity->EComponent<CBotBehaviour>();
        const float d2 = entity->EComponent<CDistanceToPlayer>()->DistanceToPlayerSqr;
        // Compared as squares, which needs no root, and the edge counts as inside: with a
        // ChaseRadius of 5, a squared distance of 25 still chases.
        const BotBehaviorState wanted = d2 <= bot.ChaseRadius * bot.ChaseRadius
                                            ? BotBehaviorState::ChasePlayer
                                            : BotBehaviorState::RandomMovement;
        // A bot within the stand-off distance stays in ChasePlayer but at speed 0. With
        // StandOffDistance 2 and ChaseRadius 5, a squared distance of 4 stops it, 9 gives
        // ChaseSpeed and 30 gives WanderSpeed.
        const float speed = wanted == BotBehaviorState::RandomMovement          ? bot.WanderSpeed
                            : d2 <= bot.StandOffDistance * bot.StandOffDistance ? 0.0f
                                                                                : bot.ChaseSpeed;
        // The command goes out only when the speed changes, not on every update.
        if (speed != bot.CurrentSpeed) {
            bot.CurrentSpeed = speed;
            entity->EComponent<CNMAMovement>()->SetMovespeed.Execute(speed);
        }
        if (behaviour.CurrentBehaviorState.Value() != wanted) {
            behaviour.CurrentBehaviorState.SetValue(wanted);
        }
    }
}

void ESArenaBots::Fall(Brimlet::Core::ECS::Entity& entity, CArenaBot& bot) {
    // Set first, because the update, the round events and the death handler all skip a bot by this
    // flag.
    bot.Dead = true;
    entity.EComponent<CBotBehaviour>()->CurrentBehaviorState.SetValue(BotBehaviorState::Idle);
    entity.EComponent<CNMAMovement>()->NMAgentEnabled.SetValue(false);
    if (auto* view = entity.EComponent<Components::CCharacterView>()) {
        view->CurrentState.SetValue(Components::CharacterViewStates::Dead);
    }
    if (auto* face = entity.EComponent<Components::CCharacterFace>()) {
        face->CurrentExpression.SetValue(Components::FaceExpression::Dead);
    }
    if (auto* ragdoll = entity.EComponent<Components::CCharacterRagdoll>()) {
        ragdoll->ActiveRagdoll.SetValue(true);
    }
    // A fallen bot neither aims nor is aimed at.
    if (auto* targeting = entity.EComponent<Components::CTargeting>()) {
        targeting->Disable();
    }
    if (auto* target = entity.EComponent<Components::CShootingTarget>()) {
        target->Disable();
    }
    // Without a prefab the bot still falls in full and just drops nothing.
    if (bot.CoinPrefab == nullptr) {
        return;
    }
    const glm::vec3 at = entity.GetTransform().Position();
    // A count of zero skips the loop, so the division by it below never happens.
    for (int i = 0; i < bot.CoinsOnDeath; ++i) {
        // Spread round the body, the same way every time.
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(bot.CoinsOnDeath);
        // The angle is the coin's share of a full turn. With four coins, the second is at a
        // quarter turn, about 0.7 along z from the body and 0.4 up.
        const glm::vec3 p = at + glm::vec3(0.7f * std::cos(a), 0.4f, 0.7f * std::sin(a));
        Engine::Transform* coin =
            Utilities::Pool::Spawn(*bot.CoinPrefab, p, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (coin == nullptr) {
            continue;
        }
        Coin record;
        // Ids count from 1 in each round, and a failed spawn uses none up.
        record.Id = static_cast<int32_t>(_coins.size()) + 1;
        record.Object = Engine::Ref<Engine::GameObject>(&coin->GetGameObject());
        record.LastPosition = p;
        _coins.push_back(record);
        auto* item = coin->GetGameObject().GetComponent<Components::CPickUpItem>();
        if (item == nullptr) {
            continue;
        }
        // A pooled coin comes back for later drops: a pick belongs to its latest one.
        Engine::GameObject* object = &coin->GetGameObject();
        // Captures the object and searches the list on a pick, because a pointer to the record
        // would dangle once the vector grows.
        _coinPicks.Add(item->Picked.Subscribe([this, object] {
            for (auto it = _coins.rbegin(); it != _coins.rend(); ++it) {
                if (it->Object.Get() == object) {
                    it->Picked = true;
                    // A coin picked after the round is still marked, but leaves the reward as it
                    // was.
                    if (_mGame != nullptr && _roundRunning) {
                        _mGame->AdditionalRoundReward =
                            _mGame->AdditionalRoundReward.Value() + kCoinReward;
                    }
                    return;
                }
            }
        }));
    }
}

}  // namespace Veltra::Systems
