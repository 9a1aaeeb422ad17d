// The delivery loops run in one pass over all roads each frame, so a map with thousands of roads
// costs no routine per road and allocates nothing once its lists have grown.
#include "game/systems/es_resource_batch_movement.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/app_managers/m_pool.h"
#include "game/app_managers/m_sounds.h"
#include "game/components/map_components.h"
#include "game/configs/core_config.h"

namespace Veltra::Systems {

using Brimlet::Core::ManagersCore::Managers;
using Components::CBuilding;
using Components::CRoad;

namespace {
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
// It points away from the camera, so a lift towards the viewer subtracts it; the coins also spin
// about it.
constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
constexpr float kBatchLift = 0.1f;  // towards the camera, above the road line
constexpr float kCoinLift = 0.15f;

Engine::AnimationCurve Keys(std::initializer_list<Engine::Keyframe> keys) {
    return Engine::AnimationCurve(std::vector<Engine::Keyframe>(keys));
}
}  // namespace

// All four curves run over a trip's share t from 0 to 1, not over seconds. A batch grows to full
// size by t = 0.12, holds it to 0.9 and shrinks to 0.4 at the end: on a 2 second trip it is full
// from 0.24 s to 1.8 s. A coin climbs fast at first and levels off at the top, and its scale ends
// at 0, so it has already vanished when it is despawned.
ESResourceBatchMovement::ESResourceBatchMovement()
    : BatchScaleCurve(Keys({{0.0f, 0.0f, 0.0f, 0.0f},
                            {0.12f, 1.0f, 0.0f, 0.0f},
                            {0.9f, 1.0f, 0.0f, 0.0f},
                            {1.0f, 0.4f, 0.0f, 0.0f}})),
      BatchMovementCurve(Engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f)),
      CoinYPositionCurve(Keys({{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}})),
      CoinScaleCurve(Keys({{0.0f, 0.3f, 0.0f, 0.0f},
                           {0.2f, 1.0f, 0.0f, 0.0f},
                           {0.75f, 1.0f, 0.0f, 0.0f},
                           {1.0f, 0.0f, 0.0f, 0.0f}})) {}

void ESResourceBatchMovement::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CRoad>();
}

// Until the managers are found, OnEntityRegistered takes no roads, so the per-frame steps can use
// the manager pointers unchecked.
Engine::Task<> ESResourceBatchMovement::OnSystemEnable() {
    _managersResolved = co_await Managers::ResolveAllAsync(_mConfig, _mPool, _mMeta, _mData);
    if (!_managersResolved) {
        co_return;
    }
    const Configs::CoreConfig& core = _mConfig->Core();
    for (const auto& [type, name] : core.ResourceBatchPrefabs) {
        const auto index = static_cast<size_t>(type);
        // The table has a fixed number of slots, so a type outside it is skipped here; StepRoad
        // makes the same check before it reads. A name without a template leaves its slot null,
        // and roads of that type keep waiting.
        if (index < _batchTemplates.size()) {
            _batchTemplates[index] = Engine::Templates::Find(name);
            if (_batchTemplates[index] == nullptr) {
                LogError("No batch template named \"" + name + "\"");
            }
        }
    }
    _coinTemplate = Engine::Templates::Find(core.CoinSpritePrefab);
    if (_coinTemplate == nullptr) {
        LogError("No coin template named \"" + core.CoinSpritePrefab + "\"");
    }
}

void ESResourceBatchMovement::OnSystemDisable() {
    // Road loops ended with their entity ties; coins belong to the system.
    for (Coin& coin : _coins) {
        // The reference is weak: a coin that went with the pooled objects gives null and has
        // nothing to hand back.
        if (Engine::Transform* t = coin.Transform.Get()) {
            _mPool->Despawn(*t);
        }
    }
    _coins.clear();
}

size_t ESResourceBatchMovement::BatchesOnRoads() const {
    return static_cast<size_t>(std::count_if(_roads.begin(), _roads.end(),
                                             [](const RoadLoop& l) { return l.Batch != nullptr; }));
}

void ESResourceBatchMovement::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    if (!_managersResolved) {
        return;
    }
    CRoad& road = *entity.EComponent<CRoad>();
    RoadLoop loop;
    loop.Road = &road;
    // A road 3 units long at speed 1.5 takes 2 seconds. A road of no length gets 0, which StepRoad
    // treats as a trip that is over at once.
    loop.MovementTime =
        glm::distance(road.EndPosition, road.StartPosition) / _mConfig->Core().BatchSpeed;
    // The first batch waits for a delay too, so a new road starts empty.
    loop.WaitLeft = _mMeta->GetCarSendDelay();
    _roadIndex[&road] = _roads.size();
    _roads.push_back(loop);
    AddToEntityDisposable(entity,
                          Engine::Subscription::FromAction([this, &road] { RemoveRoad(&road); }));
}

// Removes in constant time by moving the last road into the gap, so the order of _roads means
// nothing. _roadIndex must name the slot of each road in _roads at all times.
void ESResourceBatchMovement::RemoveRoad(CRoad* road) {
    const auto it = _roadIndex.find(road);
    if (it == _roadIndex.end()) {
        return;
    }
    const size_t index = it->second;
    _roadIndex.erase(it);
    if (Engine::Transform* batch = _roads[index].Batch.Get()) {
        _mPool->Despawn(*batch);
    }
    // With roads A, B, C, removing A copies C into slot 0, sets C's index to 0 and drops the last
    // slot. When the removed road is itself the last, there is nothing to move, and writing its
    // index would bring back the entry just erased.
    if (index + 1 != _roads.size()) {
        _roads[index] = _roads.back();
        _roadIndex[_roads[index].Road] = index;
    }
    _roads.pop_back();
}

void ESResourceBatchMovement::OnSystemUpdate() {
    const auto dt = static_cast<float>(Engine::Time::DeltaTime());
    // An arrival pays, and paying can change the map; the index is re-read every step.
    for (size_t i = 0; i < _roads.size(); ++i) {
        StepRoad(_roads[i], dt);
    }
    StepCoins(dt);
}

// A null Batch means the road is waiting, anything else that a trip is under way; one call handles
// one of the two. The reference points into _roads, so nothing may use it after a call that can
// add or remove roads.
void ESResourceBatchMovement::StepRoad(RoadLoop& loop, float dt) {
    CRoad& road = *loop.Road;
    if (loop.Batch == nullptr) {
        loop.WaitLeft -= dt;
        if (loop.WaitLeft > 0.0f) {
            return;
        }
        // The type is read for each trip, so a road that changes type sends its next batch from
        // the new template.
        const auto type = static_cast<size_t>(road.RoadType.Value());
        const Engine::Template* prefab =
            type < _batchTemplates.size() ? _batchTemplates[type] : nullptr;
        if (prefab == nullptr) {
            // A new wait puts off the next try; otherwise WaitLeft would stay below zero and the
            // lookup would repeat every frame.
            loop.WaitLeft = _mMeta->GetCarSendDelay();
            return;
        }
        loop.Batch = &_mPool->Spawn(*prefab, road.StartPosition - kBatchLift * kForward,
                                    glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        loop.Batch->SetLocalScale(glm::vec3(0.0f));
        loop.Elapsed = 0.0f;
        // The trip starts in the next frame; a batch is always seen at its start once.
        return;
    }
    loop.Elapsed += dt;
    const float t =
        loop.MovementTime > 0.0f ? std::min(loop.Elapsed / loop.MovementTime, 1.0f) : 1.0f;
    loop.Batch->SetLocalScale(glm::vec3(BatchScaleCurve.Evaluate(t)));
    // The curve is a public field and could overshoot; the clamp keeps the batch between the two
    // ends of the road.
    const float along = std::clamp(BatchMovementCurve.Evaluate(t), 0.0f, 1.0f);
    loop.Batch->SetPosition(road.StartPosition + (road.EndPosition - road.StartPosition) * along -
                            kBatchLift * kForward);
    if (t >= 1.0f) {
        Arrive(loop);
    }
}

// Ends the trip and sets the loop waiting again. The city's signal and sound need a city at end B
// and the money needs both buildings, while the coin flies in any case.
void ESResourceBatchMovement::Arrive(RoadLoop& loop) {
    CRoad& road = *loop.Road;
    const CBuilding* buildingA = road.BuildingA.Get();
    const CBuilding* buildingB = road.BuildingB.Get();
    if (buildingB != nullptr) {
        if (auto* city = buildingB->GetGameObject().GetComponent<Components::CCity>()) {
            city->OnCoinReceived.Execute();
            AppManagers::Sounds::Play(Configs::SoundTypes::CoinArrived);
        }
    }
    LaunchCoin(road.EndPosition + kCoinLift * kUp);
    _mPool->Despawn(*loop.Batch);
    loop.Batch = nullptr;
    loop.WaitLeft = _mMeta->GetCarSendDelay();
    // Paying comes last, with the loop already back in its waiting state: it can change the map
    // and so _roads, after which the loop reference may no longer be valid.
    if (buildingA != nullptr && buildingB != nullptr) {
        _mMeta->AddIncomeWithExpRaw(_mMeta->CalculateDeliveryMoney(*buildingA, *buildingB));
    }
}

void ESResourceBatchMovement::LaunchCoin(const glm::vec3& at) {
    if (_coinTemplate == nullptr) {
        return;
    }
    Coin coin;
    coin.Transform = &_mPool->Spawn(*_coinTemplate, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    coin.Start = at;
    // In degrees per second, either way round; over a flight of 0.7 s a coin turns at most 252
    // degrees.
    coin.Spin = Engine::Random::Range(-360.0f, 360.0f);
    coin.Transform->SetLocalScale(glm::vec3(CoinScaleCurve.Evaluate(0.0f)));
    _coins.push_back(coin);
}

// Runs after the roads in the same update, so a coin launched in this frame also takes its first
// step in it.
void ESResourceBatchMovement::StepCoins(float dt) {
    for (size_t i = 0; i < _coins.size();) {
        Coin& coin = _coins[i];
        coin.Elapsed += dt;
        const float t = std::min(coin.Elapsed / kCoinFlightTime, 1.0f);
        glm::vec3 p = coin.Transform->Position();
        // The height is worked out from the start height each time, so frame steps add up no
        // error; x and z stay as they were.
        p.y = coin.Start.y + kCoinRise * CoinYPositionCurve.Evaluate(t);
        coin.Transform->SetPosition(p);
        coin.Transform->SetLocalScale(glm::vec3(CoinScaleCurve.Evaluate(t)));
        coin.Transform->SetLocalRotation(coin.Transform->LocalRotation() *
                                         glm::angleAxis(glm::radians(coin.Spin * dt), kForward));
        if (t >= 1.0f) {
            _mPool->Despawn(*coin.Transform);
            // The last coin takes the place of the finished one and i stays put, so the moved coin
            // is stepped in this same pass.
            coin = _coins.back();
            _coins.pop_back();
        } else {
            ++i;
        }
    }
}

}  // namespace Veltra::Systems
