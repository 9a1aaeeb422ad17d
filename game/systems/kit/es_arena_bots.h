// ESArenaBots: the arena's bots through a round. They stand unarmed until it starts, then wander,
// chase the player within their radius, and on death fall as ragdolls with the dead view and
// face and drop coins. The coins dropped are listed for the state dumps.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/reactive/subscription_bag.h"
#include "framework/core/ecs/on_entity_system.h"

namespace Engine {
class GameObject;
}
namespace Veltra::AppManagers {
class MGame;
}
namespace Veltra::Components {
class CArenaBot;
}

namespace Veltra::Systems {

class ESArenaBots final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESArenaBots, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

    struct Coin {
        int32_t Id = 0;
        Engine::Ref<Engine::GameObject> Object;
        glm::vec3 LastPosition{0.0f};
        bool Picked = false;
    };
    // Every coin dropped this round, in the order dropped.
    const std::vector<Coin>& Coins() const { return _coins; }
    bool RoundRunning() const { return _roundRunning; }
    // What a picked coin adds to the round's reward.
    static constexpr int kCoinReward = 5;

protected:
    Engine::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;
    void OnSystemUpdate() override;

private:
    void Fall(Brimlet::Core::ECS::Entity& entity, Components::CArenaBot& bot);

    AppManagers::MGame* _mGame = nullptr;
    bool _roundRunning = false;
    std::vector<Coin> _coins;
    Engine::SubscriptionBag _coinPicks;
};

}  // namespace Veltra::Systems
