// Loading, creating and saving the progress record.
#include "game/app_managers/m_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/time.h"
#include "engine/reactive/timers.h"
#include "engine/storage/json_serializer.h"
#include "framework/core/managers/managers.h"
#include "framework/modules/data/data_manager_records.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data_checks.h"
#include "game/components/map_components.h"
#include "game/configs/core_config.h"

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
    BindBoolRP(MusicEnabled, "MusicEnabled", true, false);
    BindIntRP(TutorialStagesCompleted, "TutorialStagesCompleted", 0, true);
    BindIntRP(RoadBuiltCount, "RoadBuiltCount", 0, false);
    BindIntRP(TotalPlaytime, "TotalPlaytime", 0, false);
    if (!LoadCSD()) {
        AbortRegistration();
        co_return;
    }
    _record = RecordState::Loaded;
    // Before the first save below, which would store the present time over it.
    _lastSeen = ReadLastSeen();
    CheckAway();
    LifetimeDisposables.Add(CSD.CanUnlockRegionsCount.Subscribe([this](const int&) { SaveCSD(); }));
    LifetimeDisposables.Add(
        Engine::EveryFrame().Subscribe([this](const int64_t&) { RetryFailedSave(); }));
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

namespace {

// The number of a kept copy's key: 1 for the first name, n for "<first>.n"; 0 for other keys.
int KeptCopyNumber(std::string_view key) {
    const std::string_view first = MData::UnreadableRegionsDataString;
    if (!key.starts_with(first)) {
        return 0;
    }
    if (key.size() == first.size()) {
        return 1;
    }
    const std::string_view rest = key.substr(first.size());
    int n = 0;
    const char* end = rest.data() + rest.size();
    if (rest.size() < 2 || rest[0] != '.' || rest[1] == '0' ||
        std::from_chars(rest.data() + 1, end, n).ptr != end || n < 2) {
        return 0;
    }
    return n;
}

}  // namespace

bool MData::KeepUnreadableRecord(const std::string& text, const std::string& reason) {
    // The copies kept so far, oldest first; a new one takes the next number.
    std::map<int, std::pair<std::string, size_t>> kept;
    for (const Engine::StoredEntry& entry : Store().Entries()) {
        if (const int n = KeptCopyNumber(entry.Key); n > 0) {
            const std::string* stored = std::get_if<std::string>(&entry.Value);
            kept.emplace(n, std::make_pair(entry.Key, stored != nullptr ? stored->size() : 0));
        }
    }
    const int number = kept.empty() ? 1 : kept.rbegin()->first + 1;
    const std::string key =
        number == 1 ? std::string(UnreadableRegionsDataString)
                    : std::string(UnreadableRegionsDataString) + "." + std::to_string(number);
    std::string where;
    if (text.size() > kMaxKeptBytes) {
        // No record this map could hold is this long; keeping it would hold the store's room.
        where = "at " + std::to_string(text.size()) + " bytes it is too long to keep (at most " +
                std::to_string(kMaxKeptBytes) + ")";
    } else {
        Store().SetString(key, text);
        kept.emplace(number, std::make_pair(key, text.size()));
        where = "it is kept under \"" + key + "\"";
    }
    size_t bytes = 0;
    for (const auto& [n, copy] : kept) {
        bytes += copy.second;
    }
    std::vector<std::string> dropped;
    while (kept.size() > static_cast<size_t>(kMaxKeptRecords) ||
           (bytes > kMaxKeptBytes && kept.size() > 1)) {
        const auto oldest = kept.begin();
        bytes -= oldest->second.second;
        Store().DeleteKey(oldest->second.first);
        dropped.push_back("\"" + oldest->second.first + "\"");
        kept.erase(oldest);
    }
    if (!dropped.empty()) {
        std::string list;
        for (const std::string& name : dropped) {
            list += (list.empty() ? "" : ", ") + name;
        }
        where += ", and the oldest kept copies give way (" + list + ")";
    }
    LogError("The stored progress could not be read (" + reason + "); " + where +
             ", and a new game starts.");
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
    if (!_awayPending) {
        const double now = Engine::Time::UtcNow();
        char text[32];
        const auto [end, ec] = std::to_chars(
            text, text + sizeof text, std::floor(now * 1000.0) / 1000.0, std::chars_format::fixed);
        if (ec == std::errc()) {
            SetStringToPrefs(LastSeenUtcString, std::string_view(text, end - text));
            _lastSeen = now;
        }
    }
    const bool saved = SaveData();
    if (saved && Store().Saving()) {
        _retryDelay = 0.0;
        return;
    }
    // A full disk or a file that cannot be written yet: saving goes on by itself once it can.
    _retryDelay =
        _retryDelay == 0.0 ? kFirstRetrySeconds : std::min(_retryDelay * 2.0, kLongestRetrySeconds);
    _retryAt = Engine::Time::UnscaledTime() + _retryDelay;
}

void MData::RetryFailedSave() {
    if (_record != RecordState::Loaded || Engine::Time::UnscaledTime() < _retryAt) {
        return;
    }
    if (_retryDelay == 0.0) {
        if (Store().Saving()) {
            return;
        }
        // Not saving from the start (a file that could only be read): the first retry is due.
    }
    SaveCSD();
}

std::optional<double> MData::ReadLastSeen() const {
    const std::optional<Engine::StoredValue> stored = Store().Find(LastSeenUtcString);
    if (!stored) {
        return std::nullopt;
    }
    const std::string text = GetStringFromPrefs(LastSeenUtcString, "");
    double seconds = std::nan("");
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, seconds);
    if (ec != std::errc() || ptr != end || !std::isfinite(seconds) || seconds < 0.0) {
        LogError("The stored \"" + std::string(LastSeenUtcString) + "\" ('" + text +
                 "') is not a time; nothing is paid for time away and it is replaced");
        return std::nullopt;
    }
    return seconds;
}

bool MData::CheckAway() {
    if (_awayPending || !_lastSeen || _record != RecordState::Loaded) {
        return _awayPending;
    }
    const double away = Engine::Time::UtcNow() - *_lastSeen;
    _measuredAway = away;
    if (away < 0.0) {
        // The clock was set back, or the stored time is not one this device could have
        // written: nothing is paid, and the next save stores the present time.
        LogWarning("The stored \"" + std::string(LastSeenUtcString) + "\" is " +
                   std::to_string(static_cast<long long>(-away)) +
                   " s ahead of the clock; nothing is paid for time away");
        return false;
    }
    _awayPending = away >= static_cast<double>(_mConfig->Core().OfflineIncomeMinInterval);
    return _awayPending;
}

double MData::AwaySeconds() const {
    return _awayPending && _lastSeen ? std::max(0.0, Engine::Time::UtcNow() - *_lastSeen) : 0.0;
}

void MData::SettleAway(double money) {
    if (std::isfinite(money) && money > 0.0) {
        CSD.Money.SetValue(CSD.Money.Value() + money);
    }
    _awayPending = false;
    SaveCSD();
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

void MData::OnManagerDisable() {
    SaveCSD();
}

void MData::OnApplicationPause(bool paused) {
    if (paused) {
        SaveCSD();
    }
}

}  // namespace Veltra::AppManagers
