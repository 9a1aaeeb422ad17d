// The three bot behaviours; each state's subscriptions live in the bot's StateDisposable.
#include "game/systems/kit/es_bot_behaviour.h"

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_surface.h"
#include "engine/reactive/timers.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/ecs/system_declarations.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_world.h"
#include "game/components/kit/navigation_components.h"

namespace Veltra::Systems {

using Brimlet::Core::ManagersCore::Managers;
using Components::BotBehaviorState;
using Components::CBot;
using Components::CBotBehaviour;
using Components::CDistanceToPlayer;
using Components::CNMAMovement;

namespace {

// A direction in the ground plane from a point drawn uniformly in the unit ball; false for the
// rare draw too near the vertical axis to give one.
bool WanderDirection(glm::vec3& direction) {
    glm::vec3 p;
    // Draws from the cube and rejects what lies outside the ball, since the cube's corners would
    // favour the diagonals. About half the draws are kept, so two are enough on average.
    do {
        p = {Engine::Random::Range(-1.0f, 1.0f), Engine::Random::Range(-1.0f, 1.0f),
             Engine::Random::Range(-1.0f, 1.0f)};
    } while (glm::dot(p, p) > 1.0f);
    // Flattening leaves the heading: (0.6, 0.5, 0) becomes (0.6, 0, 0) and then (1, 0, 0). A point
    // almost straight above or below has no heading, and dividing by its length would blow up.
    p.y = 0.0f;
    const float length = glm::length(p);
    if (length < 1e-6f) {
        return false;
    }
    direction = p / length;
    return true;
}

}  // namespace

// CBot and CDistanceToPlayer only narrow the choice of entities here; the behaviour itself works
// through CBotBehaviour and CNMAMovement.
void ESBotBehaviour::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CBotBehaviour, CBot, CDistanceToPlayer, CNMAMovement>();
}

// Entities may be handled before the managers are resolved; until a player is known, a chasing bot
// simply gets no new target.
Engine::Task<> ESBotBehaviour::OnSystemEnable() {
    _managersResolved = co_await Managers::ResolveAllAsync(_world);
    if (!_managersResolved) {
        co_return;
    }
    LifetimeDisposables.Add(
        _world->Player.Subscribe([this](const Engine::Ref<Engine::GameObject>& p) {
            // An empty player is ignored, so the last known one stays; users of _playerT still
            // check it for null.
            if (p.Get() != nullptr) {
                _playerT = p;
            }
        }));
}

void ESBotBehaviour::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    CBotBehaviour& bot = *entity.EComponent<CBotBehaviour>();
    CNMAMovement& movement = *entity.EComponent<CNMAMovement>();
    // Ends whatever the current state has running when the entity goes, since those callbacks hold
    // references to its components.
    AddToEntityDisposable(
        entity, Engine::Subscription::FromAction([&bot] { bot.StateDisposable.Clear(); }));
    AddToEntityDisposable(
        entity, bot.CurrentBehaviorState.Subscribe([this, &bot, &movement](BotBehaviorState s) {
            // The old state must end before the new one begins, or a leftover wander or chase
            // callback would go on setting targets.
            bot.StateDisposable.Clear();
            switch (s) {
                case BotBehaviorState::Idle:
                    // The bot's own position as the target leaves it nowhere to go.
                    movement.CurrentPathTarget.SetValue(bot.GetTransform().Position());
                    break;
                case BotBehaviorState::RandomMovement:
                    PickWanderPoint(bot, movement);
                    break;
                case BotBehaviorState::ChasePlayer: {
                    // The counter starts anew with each chase, so the first tick sets a target at
                    // once and then every third does: 0, 3, 6. If the player is missing on tick 3,
                    // the next try is on tick 6.
                    auto frame = std::make_shared<int64_t>(0);
                    bot.StateDisposable.Add(Engine::EveryFrame().Subscribe([this, &movement,
                                                                            frame](int64_t) {
                        const int64_t n = (*frame)++;
                        const Engine::GameObject* player = _playerT.Get();
                        if (n % 3 == 0 && player != nullptr) {
                            movement.CurrentPathTarget.SetValue(player->GetTransform().Position());
                        }
                    }));
                    break;
                }
            }
        }));
}

// Sets one wander target and arranges its own next call, on arrival or, after a failed search, by
// timer. Both waits sit in StateDisposable, so a change of state ends the wandering.
void ESBotBehaviour::PickWanderPoint(CBotBehaviour& bot, CNMAMovement& movement) {
    const Engine::NavSurface* surface = Engine::NavSurface::Current();
    const Engine::NavMesh* mesh = surface != nullptr ? surface->Mesh() : nullptr;
    for (int attempt = 0; attempt < kWanderTriesPerFrame; ++attempt) {
        glm::vec3 direction;
        // Without a mesh every attempt is skipped and the timer below retries, so a mesh that
        // appears later is picked up.
        if (!WanderDirection(direction) || mesh == nullptr) {
            continue;
        }
        const glm::vec3 around = bot.GetTransform().Position() + direction * kWanderDistance;
        const auto point = mesh->NearestPoint(around, kWanderDistance);
        // A point already within reach would be arrived at on the spot, and the current
        // target again would start no path: neither moves the bot, so neither counts.
        const glm::vec3 fromBot = point.value_or(glm::vec3(0.0f)) - bot.GetTransform().Position();
        // The missing point is tested first, as fromBot means nothing without one. Distances are
        // compared squared: with a reach of 0.5, a point 0.4 away gives 0.16 against 0.25 and is
        // rejected.
        if (!point || *point == movement.CurrentPathTarget.Value() ||
            glm::dot(fromBot, fromBot) <= movement.PathReachedDist * movement.PathReachedDist) {
            continue;
        }
        // Subscribed before the target is set, so an arrival reported during that call is not
        // missed.
        bot.StateDisposable.Add(movement.ReachedPathTarget.Subscribe([this, &bot, &movement] {
            // Drops the finished leg's subscription; otherwise each arrival would add one more and
            // start several searches at once.
            bot.StateDisposable.Clear();
            PickWanderPoint(bot, movement);
        }));
        movement.CurrentPathTarget.SetValue(*point);
        return;
    }
    // None this frame: draw again in the next one.
    bot.StateDisposable.Add(Engine::Timer(0.0).Subscribe([this, &bot, &movement] {
        bot.StateDisposable.Clear();
        PickWanderPoint(bot, movement);
    }));
}

}  // namespace Veltra::Systems
