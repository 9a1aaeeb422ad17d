// MAnalytics: reports rounds (start, finish, completion and progression), counts play time and
// the games played, and offers the ad and menu reports.
#pragma once

#include <string>

#include "engine/tasks/task.h"
#include "framework/core/managers/manager.h"

namespace Veltra::AppManagers {

class MData;
class MWorld;

class MAnalytics final : public Brimlet::Core::ManagersCore::Manager<MAnalytics> {
    ENGINE_TYPE(Veltra::AppManagers::MAnalytics, Brimlet::Core::ManagersCore::Manager<MAnalytics>)
public:
    // Seconds of real time per play-time step, and the step added.
    static constexpr double kPlaytimeStep = 10.0;

    explicit MAnalytics(bool logEnabled = false) : _logEnabled(logEnabled) {}

    // Copy of the manager's setting, read when events are sent.
    static inline bool LogEnabled = false;

    void TrackLeaveToMenu();
    void TrackAdTryShow(const std::string& type, const std::string& placement, bool readyState);
    void TrackAdShow(const std::string& type, const std::string& placement);
    void TrackAdWatch(const std::string& type, const std::string& placement, bool finished);

protected:
    Engine::Task<> ManagerInitialization() override;

private:
    void OnRoundStarted();
    void OnRoundFinished(bool victory);
    int SecondsSinceRoundStart() const;
    // 1 when the network is reachable, 0 when not; std::runtime_error without MNetwork.
    static int Connection();

    bool _logEnabled = false;
    MData* _mData = nullptr;
    MWorld* _mWorld = nullptr;
    double _roundStartTime = 0.0;
    double _playtimeCarry = 0.0;
};

}  // namespace Veltra::AppManagers
