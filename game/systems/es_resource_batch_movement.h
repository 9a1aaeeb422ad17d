// ESResourceBatchMovement: the endless delivery loop of every road - a batch drives the road
// after each random pause, and its arrival pays the trip money and shows a flying coin.
#pragma once

#include "engine/core/object.h"

#include <array>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/animation_curve.h"
#include "framework/core/ecs/on_entity_system.h"

namespace Engine {
class Template;
class Transform;
}  // namespace Engine
namespace Veltra::AppManagers {
class MConfig;
class MPool;
class MMeta;
class MData;
}  // namespace Veltra::AppManagers
namespace Veltra::Components {
class CRoad;
}

namespace Veltra::Systems {

class ESResourceBatchMovement final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESResourceBatchMovement, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

    ESResourceBatchMovement();

    Engine::AnimationCurve BatchScaleCurve;
    Engine::AnimationCurve BatchMovementCurve;
    Engine::AnimationCurve CoinYPositionCurve;
    Engine::AnimationCurve CoinScaleCurve;

    static constexpr float kCoinFlightTime = 0.7f;
    static constexpr float kCoinRise = 0.6f;

    // Roads in the loop, and batches and coins in flight (for tests and the state dump).
    size_t RoadCount() const { return _roads.size(); }
    size_t BatchesOnRoads() const;
    size_t CoinsInFlight() const { return _coins.size(); }

protected:
    Engine::Task<> OnSystemEnable() override;
    void OnSystemDisable() override;
    void OnSystemUpdate() override;
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;

private:
    struct RoadLoop {
        Components::CRoad* Road = nullptr;
        // Weak: at shutdown pooled objects may go before the system is disabled.
        Engine::Ref<Engine::Transform> Batch;
        float MovementTime = 0.0f;
        float WaitLeft = 0.0f;
        float Elapsed = 0.0f;
    };
    struct Coin {
        Engine::Ref<Engine::Transform> Transform;
        glm::vec3 Start{0.0f};
        float Spin = 0.0f;  // degrees per second about the forward axis
        float Elapsed = 0.0f;
    };

    void RemoveRoad(Components::CRoad* road);
    void StepRoad(RoadLoop& loop, float dt);
    void Arrive(RoadLoop& loop);
    void LaunchCoin(const glm::vec3& at);
    void StepCoins(float dt);

    AppManagers::MConfig* _mConfig = nullptr;
    AppManagers::MPool* _mPool = nullptr;
    AppManagers::MMeta* _mMeta = nullptr;
    AppManagers::MData* _mData = nullptr;
    bool _managersResolved = false;  // every manager above was found
    std::array<const Engine::Template*, 4> _batchTemplates{};
    const Engine::Template* _coinTemplate = nullptr;
    std::vector<RoadLoop> _roads;
    std::unordered_map<Components::CRoad*, size_t> _roadIndex;
    std::vector<Coin> _coins;
};

}  // namespace Veltra::Systems
