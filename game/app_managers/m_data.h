// MData: the player's settings and the map progress record, kept in the settings store.
#pragma once

#include "engine/reactive/observable_value.h"
#include "framework/modules/data/data_manager.h"
#include "game/data_containers/continent_save_data.h"

namespace Veltra::AppManagers {

class MConfig;

class MData final : public Brimlet::Modules::Data::DataManager<MData> {
    ENGINE_TYPE(Veltra::AppManagers::MData, Brimlet::Modules::Data::DataManager<MData>)
public:
    static constexpr const char* RegionsDataString = "RegionsData";
    // Where an unreadable record is kept (with ".2", ".3"... when taken), never overwritten.
    static constexpr const char* UnreadableRegionsDataString = "RegionsData.Unreadable";

    Engine::ObservableValue<bool> SoundEnabled{true};
    Engine::ObservableValue<bool> VibrationEnabled{true};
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

protected:
    Engine::Task<> ManagerInitialization() override;
    // Progress must survive a quit, and a phone may end a backgrounded game without notice.
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;

private:
    enum class RecordState { NotLoaded, Loaded, Reset };

    // True when CSD holds the stored record or a new game's.
    bool LoadCSD();
    bool StartNewRecord();
    bool KeepUnreadableRecord(const std::string& text, const std::string& reason);

    MConfig* _mConfig = nullptr;
    RecordState _record = RecordState::NotLoaded;
};

}  // namespace Veltra::AppManagers
