// Loading, creating and saving the progress record.
#include "game/app_managers/m_data.h"

#include "engine/storage/json_serializer.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_config.h"
#include "game/components/map_components.h"

namespace Veltra::AppManagers {

using Components::AreaState;
using Components::ResourceType;

Engine::Task<> MData::ManagerInitialization() {
    _mConfig = co_await Brimlet::Core::ManagersCore::Managers::ResolveAsync<MConfig>();
    if (_mConfig == nullptr) {
        LogError("Couldn't initialize: the configuration manager is missing");
        AbortRegistration();
        co_return;
    }
    BindBoolRP(SoundEnabled, "SoundEnabled", true, false);
    BindBoolRP(VibrationEnabled, "VibrationEnabled", true, false);
    BindIntRP(TutorialStagesCompleted, "TutorialStagesCompleted", 0, true);
    BindIntRP(RoadBuiltCount, "RoadBuiltCount", 0, false);
    BindIntRP(TotalPlaytime, "TotalPlaytime", 0, false);
    LoadCSD();
    LifetimeDisposables.Add(CSD.CanUnlockRegionsCount.Subscribe([this](const int&) { SaveCSD(); }));
}

void MData::LoadCSD() {
    _loaded = true;
    if (!Store().HasKey(RegionsDataString)) {
        StartNewRecord();
        return;
    }
    const std::string text = Store().GetString(RegionsDataString, "");
    try {
        const Engine::Json::Value json = Engine::Json::Parse(text);
        if (!json.is_object()) {
            KeepUnreadableRecord(text, "it is not a JSON object");
            return;
        }
        DataContainers::ContinentSaveData record;
        Engine::Json::FromJson(json, record);
        CSD = std::move(record);
    } catch (const Engine::Json::ReadError& e) {
        KeepUnreadableRecord(text, e.what());
    }
}

void MData::KeepUnreadableRecord(const std::string& text, const std::string& reason) {
    std::string key = UnreadableRegionsDataString;
    for (int n = 2; Store().HasKey(key); ++n) {
        key = std::string(UnreadableRegionsDataString) + "." + std::to_string(n);
    }
    Store().SetString(key, text);
    LogError("The stored progress could not be read (" + reason + "); it is kept under \"" + key +
             "\" and a new game starts.");
    StartNewRecord();
}

void MData::StartNewRecord() {
    CSD = DataContainers::ContinentSaveData();
    if (Components::CRegion* start = _mConfig->StartRegion) {
        CSD.UnlockedRegions.push_back(start->UniqueID);
        start->CurrentState.SetValue(AreaState::Unlocked);
    }
    CSD.Money.SetValue(_mConfig->Core().StartMoney);
    CSD.Level.SetValue(1);
    for (ResourceType type : {ResourceType::Electricity, ResourceType::Food, ResourceType::Water}) {
        CSD.ResourceTypesDiscovered[type].SetValue(false);
    }
    SaveCSD();
}

void MData::SaveCSD() {
    SetSerializableToPrefs(RegionsDataString, CSD);
    SaveData();
}

void MData::OnApplicationQuit() {
    if (_loaded) {
        SaveCSD();
    }
}

void MData::OnApplicationPause(bool paused) {
    if (paused && _loaded) {
        SaveCSD();
    }
}

}  // namespace Veltra::AppManagers
