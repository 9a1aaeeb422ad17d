// Loading, creating and saving the progress record.
#include "game/app_managers/m_data.h"

#include "engine/storage/json_serializer.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data_checks.h"
#include "game/components/map_components.h"

namespace Veltra::AppManagers {

using Components::AreaState;
using Components::ResourceType;

Engine::Task<> MData::ManagerInitialization() {
    const bool resolved = co_await ResolveOrAbort("the configuration manager", _mConfig);
    if (!resolved) {
        co_return;
    }
    // Without the map there is no start region to begin from and nothing to check a stored
    // record against: the store is left exactly as it is.
    if (_mConfig->StartRegion == nullptr) {
        LogError("Couldn't initialize: the map has no start region; the store is left untouched");
        AbortRegistration();
        co_return;
    }
    BindBoolRP(SoundEnabled, "SoundEnabled", true, false);
    BindBoolRP(VibrationEnabled, "VibrationEnabled", true, false);
    BindIntRP(TutorialStagesCompleted, "TutorialStagesCompleted", 0, true);
    BindIntRP(RoadBuiltCount, "RoadBuiltCount", 0, false);
    BindIntRP(TotalPlaytime, "TotalPlaytime", 0, false);
    if (!LoadCSD()) {
        AbortRegistration();
        co_return;
    }
    _record = RecordState::Loaded;
    LifetimeDisposables.Add(CSD.CanUnlockRegionsCount.Subscribe([this](const int&) { SaveCSD(); }));
}

bool MData::LoadCSD() {
    if (!Store().HasKey(RegionsDataString)) {
        return StartNewRecord();
    }
    const std::string text = Store().GetString(RegionsDataString, "");
    const RecordLimits limits =
        RecordLimits::FromMap(_mConfig->StartContinent.Get(), _mConfig->StartRegion.Get());
    if (limits.Known && text.size() > limits.MaxTextLength()) {
        return KeepUnreadableRecord(text, "it is " + std::to_string(text.size()) +
                                              " bytes long, more than this map can need");
    }
    std::string problem;
    try {
        // Straight from the text, without a tree: a long game's record has thousands of roads.
        DataContainers::ContinentSaveData record;
        Engine::Json::Deserialize(text, record);
        RecordCheck check = CheckRecord(record, limits);
        if (!check.Refusal.empty()) {
            return KeepUnreadableRecord(text, check.Refusal);
        }
        for (const std::string& change : check.Changes) {
            LogError("The stored progress is out of range: " + change);
        }
        CSD = std::move(record);
        return true;
    } catch (const std::exception& e) {
        // Whatever the reader raises, the stored text is kept and never replaced unread.
        problem = e.what();
    }
    return KeepUnreadableRecord(text, problem);
}

bool MData::KeepUnreadableRecord(const std::string& text, const std::string& reason) {
    std::string key = UnreadableRegionsDataString;
    for (int n = 2; Store().HasKey(key); ++n) {
        key = std::string(UnreadableRegionsDataString) + "." + std::to_string(n);
    }
    Store().SetString(key, text);
    LogError("The stored progress could not be read (" + reason + "); it is kept under \"" + key +
             "\" and a new game starts.");
    return StartNewRecord();
}

bool MData::StartNewRecord() {
    CSD = DataContainers::ContinentSaveData();
    Components::CRegion* start = _mConfig->StartRegion.Get();
    CSD.UnlockedRegions.push_back(start->UniqueID);
    start->CurrentState.SetValue(AreaState::Unlocked);
    CSD.Money.SetValue(_mConfig->Core().StartMoney);
    CSD.Level.SetValue(1);
    for (ResourceType type : {ResourceType::Electricity, ResourceType::Food, ResourceType::Water}) {
        CSD.ResourceTypesDiscovered[type].SetValue(false);
    }
    _record = RecordState::Loaded;
    SaveCSD();
    return true;
}

void MData::SaveCSD() {
    if (_record != RecordState::Loaded) {
        return;
    }
    SetSerializableToPrefs(RegionsDataString, CSD);
    SaveData();
}

void MData::ResetData() {
    // The bindings would write the settings back on their next change, and the record's
    // subscription the record.
    _record = RecordState::Reset;
    LifetimeDisposables.Clear();
    DataManager<MData>::ResetData();
    SaveData();
}

void MData::OnApplicationQuit() {
    SaveCSD();
}

void MData::OnApplicationPause(bool paused) {
    if (paused) {
        SaveCSD();
    }
}

}  // namespace Veltra::AppManagers
