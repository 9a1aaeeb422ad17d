// MData: the player's settings and the map progress record, kept in the settings store.
#pragma once

#include <cstddef>
#include <optional>

#include "engine/reactive/observable_value.h"
#include "framework/modules/data/data_manager.h"
#include "game/data_containers/continent_save_data.h"

namespace Veltra::AppManagers {

class MConfig;

class MData final : public Brimlet::Modules::Data::DataManager<MData> {
    ENGINE_TYPE(Veltra::AppManagers::MData, Brimlet::Modules::Data::DataManager<MData>)
public:
    static constexpr const char* RegionsDataString = "RegionsData";
    // Where an unreadable record is kept (with ".2", ".3"... when taken). At most
    // kMaxKeptRecords copies of at most kMaxKeptBytes together are kept, the newest first: a
    // record that was set aside is never set aside again, and the oldest copies give way.
    static constexpr const char* UnreadableRegionsDataString = "RegionsData.Unreadable";
    static constexpr int kMaxKeptRecords = 3;
    static constexpr size_t kMaxKeptBytes = 4 * 1024 * 1024;
    // A failed save is tried again after this many seconds of real time, doubling up to the
    // longest, until one succeeds.
    static constexpr double kFirstRetrySeconds = 1.0;
    static constexpr double kLongestRetrySeconds = 60.0;
    // Wall-clock time of the last save, seconds since 1970 UTC as decimal text.
    static constexpr const char* LastSeenUtcString = "LastSeenUtc";

    Engine::ObservableValue<bool> SoundEnabled{true};
    Engine::ObservableValue<bool> VibrationEnabled{true};
    Engine::ObservableValue<bool> MusicEnabled{true};
    Engine::ObservableValue<int> TutorialStagesCompleted{0};
    Engine::ObservableValue<int> RoadBuiltCount{0};
    Engine::ObservableValue<int> TotalPlaytime{0};
    DataContainers::ContinentSaveData CSD;

    // Writes the record to the store and makes the store durable. Does nothing while no
    // record was loaded or created, and after ResetData: a default must never replace a
    // stored game, and a reset store must stay empty until the next start.
    void SaveCSD();
    // Deletes every key and ends the bindings and the record's saves for this run.
    void ResetData() override;

    // Every save stores the present time under "LastSeenUtc", except while time away waits to
    // be paid: from a start or a return to the game at least `OfflineIncomeMinInterval` after
    // the stored time, until SettleAway. A quit before then loses nothing, and the payment and
    // the new time go to storage in one save, so the same time away is never paid twice.
    // Looks again at the stored time (on a return from the background); true when time away
    // waits to be paid.
    bool CheckAway();
    bool AwayPending() const { return _awayPending; }
    // Wall-clock seconds since the stored time while time away is pending, else 0.
    double AwaySeconds() const;
    // The time away the last look found, paid or not: negative for a clock set back, 0 when no
    // usable time was stored.
    double MeasuredAwaySeconds() const { return _measuredAway; }
    // Adds `money` earned away (not experience) and saves it with the present time.
    void SettleAway(double money);

protected:
    Engine::Task<> ManagerInitialization() override;
    // Progress must survive a quit, and a phone may end a backgrounded game without notice.
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;
    // A change of scene (into a round and back) unloads this manager with its scene, and the
    // next scene's reads the store: what was earned since the last save must be in it.
    void OnManagerDisable() override;

private:
    enum class RecordState { NotLoaded, Loaded, Reset };

    // True when CSD holds the stored record or a new game's.
    bool LoadCSD();
    bool StartNewRecord();
    bool KeepUnreadableRecord(const std::string& text, const std::string& reason);
    // The stored time, or nothing when there is none or it is not a usable time (logged).
    std::optional<double> ReadLastSeen() const;

    // Saves again when saving has failed and the retry is due.
    void RetryFailedSave();

    MConfig* _mConfig = nullptr;
    RecordState _record = RecordState::NotLoaded;
    // Seconds until the next retry after this one; 0 while saving works.
    double _retryDelay = 0.0;
    double _retryAt = 0.0;
    bool _awayPending = false;
    double _measuredAway = 0.0;
    std::optional<double> _lastSeen;  // what "LastSeenUtc" holds, when usable
};

}  // namespace Veltra::AppManagers
