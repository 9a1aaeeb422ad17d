// Round reports, the play-time counter and the ad reports.
#include "game/app_managers/m_analytics.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/time.h"
#include "engine/reactive/timers.h"
#include "engine/services/analytics.h"
#include "framework/core/managers/managers.h"
#include "framework/modules/network/m_network.h"
#include "game/app_core/events.h"
#include "game/app_managers/analytics_events.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_world.h"

namespace Veltra::AppManagers {
namespace {

using Analytics::AnalyticsEvents;
using Analytics::RoundResults;

// Level 7 becomes "level_7". Start, complete and fail must use the same label so that they refer
// to the same progression step.
std::string ProgressionLabel(int levelNumber) {
    return "level_" + std::to_string(levelNumber);
}

}  // namespace

// Both managers are resolved before any subscription is made, because the frame and round handlers
// use _mData and _mWorld without checking them for null.
Engine::Task<> MAnalytics::ManagerInitialization() {
    // Copied to the static flag so that AnalyticsEvents::Send can read it without an instance. It
    // comes before the first wait and so applies even if the managers are not found.
    LogEnabled = _logEnabled;
    // Awaited outside the condition: GCC 12 ends a task awaited inside one too early.
    const bool resolved = co_await ResolveOrAbort("data or world manager", _mData, _mWorld);
    if (!resolved) {
        co_return;
    }
    // Real time, frame by frame, so a paused or sped-up game still counts the time played.
    LifetimeDisposables.Add(Engine::EveryFrame().Subscribe([this](const int64_t&) {
        // Time below a full step is carried over: 9.98 s plus a frame of 0.04 s makes 10.02 s,
        // which adds 10 to the total and leaves 0.02. The carry is kept in memory only.
        _playtimeCarry += Engine::Time::UnscaledDeltaTime();
        // A loop and not a single test, since one long frame can span several steps: 25 s adds 20
        // and carries 5.
        while (_playtimeCarry >= kPlaytimeStep) {
            _playtimeCarry -= kPlaytimeStep;
            _mData->TotalPlaytime = _mData->TotalPlaytime.Value() + static_cast<int>(kPlaytimeStep);
        }
    }));
    // Set up before the round handlers are subscribed, as these send progression events.
    Engine::Analytics::Reporter().InitializeProgression();
    // The handlers capture this, so the subscriptions are kept in LifetimeDisposables and not left
    // to run on their own.
    LifetimeDisposables.Add(
        AppCore::Events::RoundStarted().AsObservable().Subscribe([this] { OnRoundStarted(); }));
    LifetimeDisposables.Add(AppCore::Events::RoundFinished().AsObservable().Subscribe(
        [this](const bool& victory) { OnRoundFinished(victory); }));
}

void MAnalytics::OnRoundStarted() {
    // Raised before the report, so the start event already counts this round. After 5 rounds the
    // next start reports 6, and its finish reports 6 as well because nothing here changes the
    // count in between.
    _mData->RoadBuiltCount = _mData->RoadBuiltCount.Value() + 1;
    // The starting point from which SecondsSinceRoundStart measures both a finished and an
    // abandoned round.
    _roundStartTime = Engine::Time::TimeSinceStart();
    const LevelAnalyticsData& level = _mWorld->CurrentLevelAnalyticsData();
    AnalyticsEvents::Track::LevelStart(level.LevelNumber, level.LevelName,
                                       _mData->RoadBuiltCount.Value(), level.LevelDifficulty,
                                       level.LevelLoop, level.IsRandom);
    Engine::Analytics::Reporter().ProgressionEvent(Engine::ProgressionStatus::Start,
                                                   ProgressionLabel(level.LevelNumber));
}

// Sends the finish and result events, then the completion event for a win, then the progression
// event. Expects OnRoundStarted to have run, since the round's time and count come from there.
void MAnalytics::OnRoundFinished(bool victory) {
    const LevelAnalyticsData& level = _mWorld->CurrentLevelAnalyticsData();
    AnalyticsEvents::Track::LevelFinish(
        level.LevelNumber, level.LevelName, _mData->RoadBuiltCount.Value(), level.LevelDifficulty,
        level.LevelLoop, level.IsRandom, victory ? RoundResults::Win : RoundResults::Lose,
        SecondsSinceRoundStart());
    if (victory) {
        // The round manager raises the level after this signal: this is the level just played.
        AnalyticsEvents::Track::LevelCompleted(_mData->CSD.Level.Value());
    }
    // The label is built from the world's level data, as at the start, and not from the saved
    // level that LevelCompleted uses.
    Engine::Analytics::Reporter().ProgressionEvent(
        victory ? Engine::ProgressionStatus::Complete : Engine::ProgressionStatus::Fail,
        ProgressionLabel(level.LevelNumber));
}

int MAnalytics::SecondsSinceRoundStart() const {
    // Whole seconds, rounded down: 61.9 s is reported as 61.
    return static_cast<int>(std::floor(Engine::Time::TimeSinceStart() - _roundStartTime));
}

int MAnalytics::Connection() {
    using Brimlet::Modules::Network::MNetwork;
    MNetwork* network = Brimlet::Core::ManagersCore::Managers::Resolve<MNetwork>();
    if (network == nullptr) {
        // Callers evaluate this before they send, so when it throws no ad event is reported.
        throw std::runtime_error("Failed to get connection! Couldn't resolve MNetwork!");
    }
    // Any status other than Reachable counts as 0.
    return network->Status.Value() == MNetwork::InternetStatus::Reachable ? 1 : 0;
}

// Reports an abandoned round through the same finish event, with the time played so far. Must not
// be called before initialization has resolved the managers, since both pointers are used
// unchecked.
void MAnalytics::TrackLeaveToMenu() {
    const LevelAnalyticsData& level = _mWorld->CurrentLevelAnalyticsData();
    AnalyticsEvents::Track::LevelFinish(
        level.LevelNumber, level.LevelName, _mData->RoadBuiltCount.Value(), level.LevelDifficulty,
        level.LevelLoop, level.IsRandom, RoundResults::Leave, SecondsSinceRoundStart());
}

void MAnalytics::TrackAdTryShow(const std::string& type, const std::string& placement,
                                bool readyState) {
    // Reports the attempt whether or not an ad was ready; the result text tells the two apart.
    AnalyticsEvents::Track::AdAvailable(type, placement, readyState ? "success" : "not_available",
                                        Connection());
}

void MAnalytics::TrackAdShow(const std::string& type, const std::string& placement) {
    AnalyticsEvents::Track::AdStarted(type, placement, "start", Connection());
}

void MAnalytics::TrackAdWatch(const std::string& type, const std::string& placement,
                              bool finished) {
    // Taken first, so a missing network manager stops the report before the level data is read.
    const int connection = Connection();
    const LevelAnalyticsData& level = _mWorld->CurrentLevelAnalyticsData();
    AnalyticsEvents::Track::AdWatch(type, placement, finished ? "watched" : "canceled", connection,
                                    level.LevelNumber, level.LevelName,
                                    _mData->RoadBuiltCount.Value(), level.LevelDifficulty,
                                    level.LevelLoop, level.IsRandom);
}

}  // namespace Veltra::AppManagers
