// MTutor: guides a new player through the first road, the first road from a small resource and
// the first city upgrade with the hint finger; the stage reached is stored.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/reactive/subscription_bag.h"
#include "engine/tasks/routine.h"
#include "engine/tasks/task.h"
#include "framework/core/managers/manager.h"

namespace Engine {
class Transform;
}

namespace Veltra::UI {
class UIPTutorFinger;
class UIPOffScreenObjectPointers;
}  // namespace Veltra::UI

namespace Veltra::Components {
class CCity;
}

namespace Veltra::AppManagers {

class MConfig;
class MData;
class MMeta;

class MTutor final : public Brimlet::Core::ManagersCore::Manager<MTutor> {
    ENGINE_TYPE(Veltra::AppManagers::MTutor, Brimlet::Core::ManagersCore::Manager<MTutor>)
public:
    static constexpr int kFirstRoadBuilding = 800;
    static constexpr int kFirstRoadTarget = 790;
    static constexpr int kSmallResourceTarget = 830;
    static constexpr double kStartDelay = 3.5;
    static constexpr int kDone = 3;

    // The line shown over the map with the stage's finger; null for no stage.
    static const char* StageLine(int stage);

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
    // The off-screen pointer follows the hint's start point; the pointers panel forgets its
    // arrows when it hides, so it is asked again whenever it shows.
    void PointAt(const Engine::Transform* target);
    void ShowPointer();
    // Stage 2 shows the finger only while the city it points at can be upgraded with the money.
    void PointAtCity(Components::CCity* city);
    void UpdateUpgradeHint();
    // Logs a stage's wait for its target once per stage entered.
    void WarnWaiting(int stage, const std::string& message);
    void RetryInASecond(int stage);
    Engine::Routine DragHint(bool glideToStart);
    Engine::Routine TapHint();
    Components::CCity* RandomCandidate();
    const Engine::Transform* BuildingPoint(int id) const;

    MConfig* _mConfig = nullptr;
    MData* _mData = nullptr;
    MMeta* _mMeta = nullptr;
    UI::UIPTutorFinger* _finger = nullptr;
    UI::UIPOffScreenObjectPointers* _pointers = nullptr;
    Engine::SubscriptionBag _stageBag;
    const Engine::Transform* _startPoint = nullptr;
    const Engine::Transform* _endPoint = nullptr;
    const Engine::Transform* _pointed = nullptr;
    Engine::Ref<Components::CCity> _upgradeCity;
    int _warnedStage = -1;
    std::vector<Components::CCity*> _candidates;
    int _runningStage = -1;
};

}  // namespace Veltra::AppManagers
