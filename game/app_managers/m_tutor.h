// MTutor: guides a new player through the first road, the first road from a small resource and
// the first city upgrade with the hint finger; the stage reached is stored.
#pragma once

#include <vector>

#include "engine/reactive/subscription_bag.h"
#include "engine/tasks/routine.h"
#include "engine/tasks/task.h"
#include "framework/core/managers/manager.h"

namespace Engine {
class Transform;
}

namespace Veltra::UI {
class UIPTutorFinger;
}

namespace Veltra::Components {
class CCity;
}

namespace Veltra::AppManagers {

class MConfig;
class MData;

class MTutor final : public Brimlet::Core::ManagersCore::Manager<MTutor> {
    ENGINE_TYPE(Veltra::AppManagers::MTutor, Brimlet::Core::ManagersCore::Manager<MTutor>)
public:
    static constexpr int kFirstRoadBuilding = 800;
    static constexpr int kFirstRoadTarget = 790;
    static constexpr int kSmallResourceTarget = 830;
    static constexpr double kUpgradeHintMoney = 220.0;
    static constexpr double kStartDelay = 3.5;
    static constexpr int kDone = 3;

    // The stage whose hint runs now, or -1 before the start delay and after the last stage.
    int RunningStage() const { return _runningStage; }
    UI::UIPTutorFinger* Finger() const { return _finger; }
    // Where the current hint begins and (for a drag) ends; null when no hint runs.
    const Engine::Transform* StartPoint() const { return _startPoint; }
    const Engine::Transform* EndPoint() const { return _endPoint; }

protected:
    Engine::Task<> ManagerInitialization() override;

private:
    void OnStage(int stage);
    void NextStage(int from);
    void StartFirstRoad();
    void StartSmallResource();
    void StartUpgrade();
    void RunHint(Engine::Routine routine);
    // The off-screen pointer follows the hint's start point.
    void PointAt(const Engine::Transform* target);
    Engine::Routine DragHint(bool glideToStart);
    Engine::Routine TapHint();
    Components::CCity* RandomCandidate();
    const Engine::Transform* BuildingPoint(int id) const;

    MConfig* _mConfig = nullptr;
    MData* _mData = nullptr;
    UI::UIPTutorFinger* _finger = nullptr;
    Engine::SubscriptionBag _stageBag;
    const Engine::Transform* _startPoint = nullptr;
    const Engine::Transform* _endPoint = nullptr;
    const Engine::Transform* _pointed = nullptr;
    std::vector<Components::CCity*> _candidates;
    int _runningStage = -1;
};

}  // namespace Veltra::AppManagers
