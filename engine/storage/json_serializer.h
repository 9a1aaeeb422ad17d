// JSON for plain records: fields in declared order, observable values as {"value": ...}, ordered
// maps as three parallel arrays. Reading names the member at fault.
#pragma once

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/animation_curve.h"
#include "engine/reactive/observable_value.h"
#include "engine/reactive/serialized_map.h"
#include "engine/render/color.h"

namespace Engine::Json {

using Value = nlohmann::ordered_json;

// A document that is not JSON, or a member that does not hold what its field needs.
class ReadError : public std::runtime_error {
public:
    ReadError(std::string path, std::string expected, const std::string& message)
        : std::runtime_error(message), Path(std::move(path)), Expected(std::move(expected)) {}
    std::string Path;      // "ConstructedRoads[2].Type"; empty for the document itself
    std::string Expected;  // "a whole number"
};

// One serialized member of a record: its JSON name and the field it maps to.
template <class Owner, class T>
struct FieldRef {
    const char* Name;
    T Owner::*Member;
};
template <class Owner, class T>
constexpr FieldRef<Owner, T> Field(const char* name, T Owner::*member) {
    return {name, member};
}

// A record lists its members with `static constexpr auto JsonFields()` returning a tuple of
// Field(...) in declaration order.
template <class T>
concept Record = requires {
    T::JsonFields();
};

template <class T>
struct IsObservableValue : std::false_type {};
template <class T>
struct IsObservableValue<ObservableValue<T>> : std::true_type {};
template <class T>
struct IsSerializedMap : std::false_type {};
template <class K, class V>
struct IsSerializedMap<SerializedMap<K, V>> : std::true_type {};
// Small value types written as objects of named floats ({"x":..,"y":..}, {"r":..,...}).
template <class T>
struct Components;
template <>
struct Components<glm::vec2> {
    using Scalar = float;
    static constexpr std::pair<const char*, float glm::vec2::*> List[] = {{"x", &glm::vec2::x},
                                                                          {"y", &glm::vec2::y}};
};
template <>
struct Components<glm::vec3> {
    using Scalar = float;
    static constexpr std::pair<const char*, float glm::vec3::*> List[] = {
        {"x", &glm::vec3::x}, {"y", &glm::vec3::y}, {"z", &glm::vec3::z}};
};
template <>
struct Components<glm::ivec2> {
    using Scalar = int;
    static constexpr std::pair<const char*, int glm::ivec2::*> List[] = {{"x", &glm::ivec2::x},
                                                                         {"y", &glm::ivec2::y}};
};
template <>
struct Components<Color> {
    using Scalar = float;
    static constexpr std::pair<const char*, float Color::*> List[] = {
        {"r", &Color::r}, {"g", &Color::g}, {"b", &Color::b}, {"a", &Color::a}};
};
template <class T>
concept SmallValue = requires {
    Components<T>::List;
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

namespace detail {
[[noreturn]] inline void Fail(const std::string& path, const std::string& expected,
                              const Value& found) {
    const std::string where = path.empty() ? "the document" : "member \"" + path + "\"";
    throw ReadError(path, expected,
                    where + ": expected " + expected + ", found " + std::string(found.type_name()));
}
inline std::string Join(const std::string& path, std::string_view name) {
    return path.empty() ? std::string(name) : path + "." + std::string(name);
}
inline std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}
// A whole number within [min, max]; 3.0 counts as whole, 3.5 does not.
inline int64_t ReadInteger(const Value& json, const std::string& path, int64_t min, int64_t max) {
    int64_t v = 0;
    if (json.is_number_unsigned()) {
        const uint64_t u = json.get<uint64_t>();
        if (u > static_cast<uint64_t>(max)) {
            Fail(path, "a whole number from " + std::to_string(min) + " to " + std::to_string(max),
                 json);
        }
        v = static_cast<int64_t>(u);
    } else if (json.is_number_integer()) {
        v = json.get<int64_t>();
    } else if (json.is_number_float() && std::trunc(json.get<double>()) == json.get<double>() &&
               std::abs(json.get<double>()) < 9.2e18) {
        v = static_cast<int64_t>(json.get<double>());
    } else {
        Fail(path, "a whole number", json);
    }
    if (v < min || v > max) {
        Fail(path, "a whole number from " + std::to_string(min) + " to " + std::to_string(max),
             json);
    }
    return v;
}
// Floats go out with their shortest decimal form, not their double expansion.
inline double ShortestDouble(float f) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
    (void)ec;
    return std::strtod(std::string(buffer, end).c_str(), nullptr);
}
}  // namespace detail

template <class T>
Value ToJson(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return Value(value);
    } else if constexpr (std::is_enum_v<T>) {
        return Value(static_cast<int32_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return Value(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return Value(std::isfinite(value) ? detail::ShortestDouble(value) : 0.0);
    } else if constexpr (std::is_floating_point_v<T>) {
        return Value(std::isfinite(value) ? static_cast<double>(value) : 0.0);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return Value(std::string(std::string_view(value)));
    } else if constexpr (IsVector<T>::value) {
        Value array = Value::array();
        for (const auto& element : value) {
            array.push_back(ToJson(element));
        }
        return array;
    } else if constexpr (IsObservableValue<T>::value) {
        Value object = Value::object();
        object["value"] = ToJson(value.Value());
        return object;
    } else if constexpr (IsSerializedMap<T>::value) {
        Value keys = Value::array();
        Value values = Value::array();
        for (const auto& [k, v] : value) {
            keys.push_back(ToJson(k));
            values.push_back(ToJson(v));
        }
        Value object = Value::object();
        object["_keyValues"] = keys;
        object["_keys"] = std::move(keys);
        object["_values"] = std::move(values);
        return object;
    } else if constexpr (SmallValue<T>) {
        Value object = Value::object();
        for (const auto& [name, member] : Components<T>::List) {
            object[name] = ToJson(value.*member);
        }
        return object;
    } else if constexpr (std::is_same_v<T, Keyframe>) {
        return Value{{"Time", ToJson(value.Time)},
                     {"Value", ToJson(value.Value)},
                     {"InTangent", ToJson(value.InTangent)},
                     {"OutTangent", ToJson(value.OutTangent)}};
    } else if constexpr (std::is_same_v<T, AnimationCurve>) {
        return Value{{"Keys", ToJson(value.Keys())},
                     {"PreWrap", ToJson(value.PreWrap)},
                     {"PostWrap", ToJson(value.PostWrap)}};
    } else if constexpr (Record<T>) {
        Value object = Value::object();
        std::apply(
            [&](const auto&... field) {
                ((object[field.Name] = ToJson(value.*(field.Member))), ...);
            },
            T::JsonFields());
        return object;
    } else {
        static_assert(sizeof(T) == 0, "no JSON form for this type");
    }
}

// Reads `json` into `out`. Records keep the current value of members the text lacks and ignore
// members they do not have.
template <class T>
void FromJson(const Value& json, T& out, const std::string& path = {}) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) {
            detail::Fail(path, "true or false", json);
        }
        out = json.get<bool>();
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        using I = std::conditional_t<std::is_enum_v<T>, int32_t, T>;
        out = static_cast<T>(static_cast<I>(
            detail::ReadInteger(json, path, static_cast<int64_t>(std::numeric_limits<I>::min()),
                                static_cast<int64_t>(std::numeric_limits<I>::max()))));
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!json.is_number()) {
            detail::Fail(path, "a number", json);
        }
        const double d = json.get<double>();
        if (std::abs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
            detail::Fail(path, "a number that fits a float", json);
        }
        out = static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) {
            detail::Fail(path, "a string", json);
        }
        out = json.get<std::string>();
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) {
            detail::Fail(path, "an array", json);
        }
        T result;
        result.reserve(json.size());
        for (size_t i = 0; i < json.size(); ++i) {
            result.emplace_back();
            FromJson(json[i], result.back(), detail::Index(path, i));
        }
        out = std::move(result);
    } else if constexpr (IsObservableValue<T>::value) {
        if (!json.is_object()) {
            detail::Fail(path, "an object with a \"value\"", json);
        }
        if (auto it = json.find("value"); it != json.end()) {
            auto v = out.Value();
            FromJson(*it, v, detail::Join(path, "value"));
            out.SetValue(std::move(v));
        }
    } else if constexpr (IsSerializedMap<T>::value) {
        using K = typename T::key_type;
        using V = typename T::mapped_type;
        if (!json.is_object()) {
            detail::Fail(path, "a map object", json);
        }
        static const Value empty = Value::array();
        const auto keysIt = json.find("_keys");
        const auto valuesIt = json.find("_values");
        const Value& keys = keysIt != json.end() ? *keysIt : empty;
        const Value& values = valuesIt != json.end() ? *valuesIt : empty;
        if (!keys.is_array()) {
            detail::Fail(detail::Join(path, "_keys"), "an array", keys);
        }
        if (!values.is_array()) {
            detail::Fail(detail::Join(path, "_values"), "an array", values);
        }
        out.Clear();
        for (size_t i = 0; i < keys.size(); ++i) {
            K key{};
            FromJson(keys[i], key, detail::Index(detail::Join(path, "_keys"), i));
            V& slot = out[key];
            slot = V{};  // a later duplicate starts over
            if (i < values.size()) {
                FromJson(values[i], slot, detail::Index(detail::Join(path, "_values"), i));
            }
        }
    } else if constexpr (SmallValue<T>) {
        if (!json.is_object()) {
            detail::Fail(path, "an object", json);
        }
        for (const auto& [name, member] : Components<T>::List) {
            if (auto it = json.find(name); it != json.end()) {
                FromJson(*it, out.*member, detail::Join(path, name));
            }
        }
    } else if constexpr (std::is_same_v<T, Keyframe>) {
        if (!json.is_object()) {
            detail::Fail(path, "a key object", json);
        }
        const std::pair<const char*, float Keyframe::*> members[] = {
            {"Time", &Keyframe::Time},
            {"Value", &Keyframe::Value},
            {"InTangent", &Keyframe::InTangent},
            {"OutTangent", &Keyframe::OutTangent}};
        for (const auto& [name, member] : members) {
            if (auto it = json.find(name); it != json.end()) {
                FromJson(*it, out.*member, detail::Join(path, name));
            }
        }
    } else if constexpr (std::is_same_v<T, AnimationCurve>) {
        if (!json.is_object()) {
            detail::Fail(path, "a curve object", json);
        }
        std::vector<Keyframe> keys;
        if (auto it = json.find("Keys"); it != json.end()) {
            FromJson(*it, keys, detail::Join(path, "Keys"));
        }
        AnimationCurve curve(std::move(keys));
        curve.PreWrap = out.PreWrap;
        curve.PostWrap = out.PostWrap;
        if (auto it = json.find("PreWrap"); it != json.end()) {
            FromJson(*it, curve.PreWrap, detail::Join(path, "PreWrap"));
        }
        if (auto it = json.find("PostWrap"); it != json.end()) {
            FromJson(*it, curve.PostWrap, detail::Join(path, "PostWrap"));
        }
        out = std::move(curve);
    } else if constexpr (Record<T>) {
        if (!json.is_object()) {
            detail::Fail(path, "an object", json);
        }
        std::apply(
            [&](const auto&... field) {
                (
                    [&] {
                        if (auto it = json.find(field.Name); it != json.end()) {
                            FromJson(*it, out.*(field.Member), detail::Join(path, field.Name));
                        }
                    }(),
                    ...);
            },
            T::JsonFields());
    } else {
        static_assert(sizeof(T) == 0, "no JSON form for this type");
    }
}

namespace detail {
void AppendEscaped(std::string& out, std::string_view text);
void AppendDouble(std::string& out, double value);

template <class T>
void AppendInteger(std::string& out, T value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    out.append(buffer, end);
}

template <class T>
void Write(const T& value, std::string& out);

template <class Named>
void WriteMember(bool& first, const char* name, const Named& value, std::string& out) {
    out += first ? "{\"" : ",\"";
    first = false;
    out += name;
    out += "\":";
    Write(value, out);
}

// The same text as ToJson(value).dump(), written straight into `out` without building a tree.
template <class T>
void Write(const T& value, std::string& out) {
    if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        AppendInteger(out, static_cast<int32_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
        AppendInteger(out, value);
    } else if constexpr (std::is_same_v<T, float>) {
        AppendDouble(out, std::isfinite(value) ? ShortestDouble(value) : 0.0);
    } else if constexpr (std::is_floating_point_v<T>) {
        AppendDouble(out, std::isfinite(value) ? static_cast<double>(value) : 0.0);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        AppendEscaped(out, std::string_view(value));
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) {
                out += ',';
            }
            first = false;
            Write(element, out);
        }
        out += ']';
    } else if constexpr (IsObservableValue<T>::value) {
        out += "{\"value\":";
        Write(value.Value(), out);
        out += '}';
    } else if constexpr (IsSerializedMap<T>::value) {
        auto keys = [&] {
            out += '[';
            bool first = true;
            for (const auto& [k, v] : value) {
                if (!first) {
                    out += ',';
                }
                first = false;
                Write(k, out);
            }
            out += ']';
        };
        out += "{\"_keyValues\":";
        keys();
        out += ",\"_keys\":";
        keys();
        out += ",\"_values\":[";
        bool first = true;
        for (const auto& [k, v] : value) {
            if (!first) {
                out += ',';
            }
            first = false;
            Write(v, out);
        }
        out += "]}";
    } else if constexpr (SmallValue<T>) {
        bool first = true;
        for (const auto& [name, member] : Components<T>::List) {
            WriteMember(first, name, value.*member, out);
        }
        out += '}';
    } else if constexpr (std::is_same_v<T, Keyframe>) {
        bool first = true;
        WriteMember(first, "Time", value.Time, out);
        WriteMember(first, "Value", value.Value, out);
        WriteMember(first, "InTangent", value.InTangent, out);
        WriteMember(first, "OutTangent", value.OutTangent, out);
        out += '}';
    } else if constexpr (std::is_same_v<T, AnimationCurve>) {
        bool first = true;
        WriteMember(first, "Keys", value.Keys(), out);
        WriteMember(first, "PreWrap", value.PreWrap, out);
        WriteMember(first, "PostWrap", value.PostWrap, out);
        out += '}';
    } else if constexpr (Record<T>) {
        bool first = true;
        std::apply(
            [&](const auto&... field) {
                (WriteMember(first, field.Name, value.*(field.Member), out), ...);
            },
            T::JsonFields());
        out += first ? "{}" : "}";
    } else {
        static_assert(sizeof(T) == 0, "no JSON form for this type");
    }
}
}  // namespace detail

// Compact text, no white space: the text ToJson(value).dump() gives, written directly (a large
// save record must not cost a tree of nodes).
template <class T>
std::string Serialize(const T& value) {
    std::string out;
    out.reserve(256);
    detail::Write(value, out);
    return out;
}

// Deeper nesting than this is refused by every reader: no real file needs it.
inline constexpr int kMaxDepth = 64;

// Parses `text`; malformed JSON, a number out of range of a double or nesting deeper than
// kMaxDepth throws ReadError saying what and where.
Value Parse(std::string_view text);

// Parses `text` into a record; throws ReadError for malformed text or a member of the wrong
// type.
template <class T>
void Deserialize(std::string_view text, T& out) {
    FromJson(Parse(text), out);
}

}  // namespace Engine::Json
