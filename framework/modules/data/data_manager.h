// DataManager<T>: the base of managers that keep state in the settings store, with typed reads
// and writes and bindings of observable values to keys.
#pragma once

#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/reactive/observable_value.h"
#include "engine/storage/settings_store.h"
#include "framework/core/managers/manager.h"
#include "framework/modules/data/date_time.h"

namespace Brimlet::Modules::Data {

template <class T>
class DataManager : public Core::ManagersCore::Manager<T> {
public:
    // Deletes every key of the whole store, not only this manager's.
    virtual void ResetData() { Store().DeleteAll(); }
    // Makes the store durable on disk; false when that failed (the changes stay pending).
    bool SaveData() { return Store().Flush(); }

protected:
    static Engine::KeyValueStore& Store() { return Engine::SettingsStore::Get(); }

    int GetIntFromPrefs(std::string_view key, int noKeyValue) const {
        return Store().HasKey(key) ? Store().GetInt(key, noKeyValue) : noKeyValue;
    }
    float GetFloatFromPrefs(std::string_view key, float noKeyValue) const {
        return Store().HasKey(key) ? Store().GetFloat(key, noKeyValue) : noKeyValue;
    }
    bool GetBoolFromPrefs(std::string_view key, bool noKeyValue) const {
        return Store().HasKey(key) ? Store().GetInt(key, noKeyValue ? 1 : 0) != 0 : noKeyValue;
    }
    std::string GetStringFromPrefs(std::string_view key, std::string_view noKeyResult) const {
        return Store().HasKey(key) ? Store().GetString(key, noKeyResult) : std::string(noKeyResult);
    }
    template <class E>
    E GetEnumFromPrefs(std::string_view key, E noKeyValue) const {
        return Store().HasKey(key)
                   ? static_cast<E>(Store().GetInt(key, static_cast<int>(noKeyValue)))
                   : noKeyValue;
    }
    // "-1" means no value. Text that is not a decimal integer throws std::invalid_argument.
    DateTime GetDateTimeFromPrefs(std::string_view key, DateTime noKeyValue) const {
        const std::string text = GetStringFromPrefs(key, "-1");
        if (text == "-1") {
            return noKeyValue;
        }
        int64_t binary = 0;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, binary);
        if (ec != std::errc() || ptr != end || text.empty()) {
            throw std::invalid_argument("the value under \"" + std::string(key) +
                                        "\" is not a date-time: '" + text + "'");
        }
        return DateTime::FromBinary(binary);
    }
    // A missing key gives the default silently; an empty or non-object text gives it with an
    // error; malformed JSON or a member of the wrong type throws Engine::Json::ReadError.
    // This and SetSerializableToPrefs are defined in data_manager_records.h, which a manager
    // that stores records includes, so that other users of this header skip the JSON reader.
    template <class R>
    R GetSerializedFromPrefs(std::string_view key, R noKeyResult) const;

    void SetIntToPrefs(std::string_view key, int value) { Store().SetInt(key, value); }
    void SetFloatToPrefs(std::string_view key, float value) { Store().SetFloat(key, value); }
    void SetStringToPrefs(std::string_view key, std::string_view value) {
        Store().SetString(key, value);
    }
    void SetBoolToPrefs(std::string_view key, bool value) { Store().SetInt(key, value ? 1 : 0); }
    template <class E>
    void SetEnumToPrefs(std::string_view key, E value) {
        Store().SetInt(key, static_cast<int>(value));
    }
    void SetDateTimeToPrefs(std::string_view key, const DateTime& value) {
        Store().SetString(key, std::to_string(value.ToBinary()));
    }
    // A record holding a value JSON cannot hold (an infinity, NaN) is not stored: the error
    // names the member and the key keeps its previous text. False then.
    template <class R>
    bool SetSerializableToPrefs(std::string_view key, const R& value);

    // Each binding loads the key once into the value, then writes every value it takes back to
    // the key (the current one at once), flushing each time when `saveOnChange`. The binding
    // lives in LifetimeDisposables.
    void BindIntRP(Engine::ObservableValue<int>& rp, std::string key, int noKeyValue,
                   bool saveOnChange) {
        rp.SetValue(GetIntFromPrefs(key, noKeyValue));
        Bind(rp, std::move(key), saveOnChange,
             [this](std::string_view k, const int& v) { SetIntToPrefs(k, v); });
    }
    void BindFloatRP(Engine::ObservableValue<float>& rp, std::string key, float noKeyValue,
                     bool saveOnChange) {
        rp.SetValue(GetFloatFromPrefs(key, noKeyValue));
        Bind(rp, std::move(key), saveOnChange,
             [this](std::string_view k, const float& v) { SetFloatToPrefs(k, v); });
    }
    void BindBoolRP(Engine::ObservableValue<bool>& rp, std::string key, bool noKeyValue,
                    bool saveOnChange) {
        rp.SetValue(GetBoolFromPrefs(key, noKeyValue));
        Bind(rp, std::move(key), saveOnChange,
             [this](std::string_view k, const bool& v) { SetBoolToPrefs(k, v); });
    }
    void BindStringRP(Engine::ObservableValue<std::string>& rp, std::string key,
                      std::string noKeyValue, bool saveOnChange) {
        rp.SetValue(GetStringFromPrefs(key, noKeyValue));
        Bind(rp, std::move(key), saveOnChange,
             [this](std::string_view k, const std::string& v) { SetStringToPrefs(k, v); });
    }
    void BindDateTimeRP(Engine::ObservableValue<DateTime>& rp, std::string key, DateTime noKeyValue,
                        bool saveOnChange) {
        rp.SetValue(GetDateTimeFromPrefs(key, noKeyValue));
        Bind(rp, std::move(key), saveOnChange,
             [this](std::string_view k, const DateTime& v) { SetDateTimeToPrefs(k, v); });
    }
    template <class E>
    void BindEnumRP(Engine::ObservableValue<E>& rp, std::string key, E noKeyValue,
                    bool saveOnChange) {
        rp.SetValue(GetEnumFromPrefs<E>(key, noKeyValue));
        Bind(rp, std::move(key), saveOnChange,
             [this](std::string_view k, const E& v) { SetEnumToPrefs<E>(k, v); });
    }

private:
    template <class V, class Write>
    void Bind(Engine::ObservableValue<V>& rp, std::string key, bool saveOnChange, Write write) {
        this->LifetimeDisposables.Add(
            rp.Subscribe([this, key = std::move(key), saveOnChange, write](const V& value) {
                write(key, value);
                if (saveOnChange) {
                    SaveData();
                }
            }));
    }
};

}  // namespace Brimlet::Modules::Data
