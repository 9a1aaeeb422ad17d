// The record reads and writes of DataManager<T>, apart because they need the JSON reader and
// writer; only a manager that stores a record includes this.
#pragma once

#include <string>
#include <string_view>

#include "engine/storage/json_serializer.h"
#include "framework/modules/data/data_manager.h"

namespace Brimlet::Modules::Data {

template <class T>
template <class R>
R DataManager<T>::GetSerializedFromPrefs(std::string_view key, R noKeyResult) const {
    if (!Store().HasKey(key)) {
        return noKeyResult;
    }
    const std::string text = Store().GetString(key, "");
    if (!text.empty()) {
        const Engine::Json::Value json = Engine::Json::Parse(text);
        if (json.is_object()) {
            R result{};
            Engine::Json::FromJson(json, result);
            return result;
        }
    }
    Engine::Log::Error("[DataManager]: couldn't get correct data for serializable from key \"" +
                       std::string(key) + "\"");
    return noKeyResult;
}

template <class T>
template <class R>
bool DataManager<T>::SetSerializableToPrefs(std::string_view key, const R& value) {
    std::string text;
    try {
        text = Engine::Json::Serialize(value);
    } catch (const Engine::Json::WriteError& e) {
        Engine::Log::Error("[DataManager]: not saved under \"" + std::string(key) +
                           "\": " + e.what());
        return false;
    }
    Store().SetString(key, text);
    return true;
}

}  // namespace Brimlet::Modules::Data
