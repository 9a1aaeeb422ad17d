// Every JSON kind in one place: how it is written (to text or to a tree, through one sink
// interface) and how it is read (from a text or a tree, through the reader's frames).
#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/animation_curve.h"
#include "engine/reactive/observable_value.h"
#include "engine/reactive/serialized_map.h"
#include "engine/render/color.h"
#include "engine/storage/detail/json_reader.h"
#include "engine/storage/detail/json_writer.h"
#include "engine/storage/json_fields.h"

namespace Engine::Json {

// The members of types that cannot list their own, written as objects of named numbers.
template <class T>
struct OutsideFields;
// The member types decide what each field accepts: these are floats, so 1 and 1.5 both read.
template <>
struct OutsideFields<glm::vec2> {
    static constexpr const char* Expected = "an object";
    static constexpr auto JsonFields() {
        return std::make_tuple(Field("x", &glm::vec2::x), Field("y", &glm::vec2::y));
    }
};
template <>
struct OutsideFields<glm::vec3> {
    static constexpr const char* Expected = "an object";
    static constexpr auto JsonFields() {
        return std::make_tuple(Field("x", &glm::vec3::x), Field("y", &glm::vec3::y),
                               Field("z", &glm::vec3::z));
    }
};
// Int members go through the whole-number kind: {"x": 2.0, "y": 3} reads, while an x of 1.5 is
// refused.
template <>
struct OutsideFields<glm::ivec2> {
    static constexpr const char* Expected = "an object";
    static constexpr auto JsonFields() {
        return std::make_tuple(Field("x", &glm::ivec2::x), Field("y", &glm::ivec2::y));
    }
};
template <>
struct OutsideFields<Color> {
    static constexpr const char* Expected = "an object";
    static constexpr auto JsonFields() {
        return std::make_tuple(Field("r", &Color::r), Field("g", &Color::g), Field("b", &Color::b),
                               Field("a", &Color::a));
    }
};
// The names are the JSON format: renaming one here makes texts already written lose that member on
// reading, since unknown members are skipped.
template <>
struct OutsideFields<Keyframe> {
    static constexpr const char* Expected = "a key object";
    static constexpr auto JsonFields() {
        return std::make_tuple(Field("Time", &Keyframe::Time), Field("Value", &Keyframe::Value),
                               Field("InTangent", &Keyframe::InTangent),
                               Field("OutTangent", &Keyframe::OutTangent));
    }
};
// False for a type without a specialization, as the primary template is only declared. A
// specialization must be visible before the concept is first asked about its type, because the
// answer is not worked out again.
template <class T>
concept HasOutsideFields = requires {
    OutsideFields<T>::JsonFields();
};

namespace detail {

// Kind<T>: the one place of T's JSON form. Emit(value, sink) writes it; leaves have
// Read(out, scalar, reader); containers have the frame functions of Ops.
template <class T>
struct Kind {
    // The condition depends on T, so it fires only when a kind is asked for a type that no
    // specialization covers.
    static_assert(sizeof(T) == 0, "no JSON form for this type");
};

// Builds the type-erased table through which the reader drives Kind<T>. Each function is looked
// for by name and left at the Ops default when absent, so a misspelt Begin or End in a kind
// compiles and is simply not called.
template <class T>
consteval Ops MakeOps() {
    using K = Kind<T>;
    Ops ops;
    ops.Expected = K::Expected;
    // The lambda casts the untyped target back to T. That holds because SlotOf pairs a pointer
    // with the table of the same type; a slot put together by hand must keep to this.
    if constexpr (requires(T & t, const Scalar& s, Reader& r) { K::Read(t, s, r); }) {
        ops.Takes |= kTakesScalar;
        ops.ReadScalar = [](void* target, const Scalar& s, Reader& r) {
            K::Read(*static_cast<T*>(target), s, r);
        };
    }
    if constexpr (requires { K::Takes; }) {
        // Added to the scalar bit rather than assigned: Kind<Value> has both a Read and container
        // bits, and so takes every form.
        ops.Takes |= K::Takes;
    }
    if constexpr (requires { K::Transparent; }) {
        ops.Transparent = K::Transparent;
    }
    if constexpr (requires { &K::Begin; }) {
        ops.Begin = &K::Begin;
    }
    if constexpr (requires { &K::Member; }) {
        ops.Member = &K::Member;
    }
    if constexpr (requires { &K::Element; }) {
        ops.Element = &K::Element;
    }
    if constexpr (requires { &K::End; }) {
        ops.End = &K::End;
    }
    if constexpr (requires { &K::Abandon; }) {
        ops.Abandon = &K::Abandon;
    }
    if constexpr (requires { &K::Name; }) {
        ops.Name = &K::Name;
    }
    return ops;
}

template <class T>
inline constexpr Ops kOps = MakeOps<T>();

// The slot holds a bare pointer, so the target must stay alive and in place until its value has
// been read.
template <class T>
Slot SlotOf(T& target) {
    return {&target, &kOps<T>};
}

template <class T, class Sink>
void Emit(const T& value, Sink& sink) {
    Kind<T>::Emit(value, sink);
}

// Writes one named member. A fault thrown deeper down gets this name put in front on its way out,
// so the path grows from the inside: for a NaN in the third point of "Points" it is first x, then
// index 2, then Points.
template <class Sink, class T>
void EmitMember(Sink& sink, const char* name, const T& value) {
    sink.Key(name);
    try {
        Kind<T>::Emit(value, sink);
    } catch (WriteFault& fault) {
        PrependName(fault.Path, name);
        throw;
    }
}

// Writes each element and, like EmitMember, adds the position to a passing fault. The count is
// kept by hand because the range need not offer an index. After a fault the array stays open in
// the sink, so what was written up to then is not a complete text.
template <class Sink, class Range>
void EmitArray(Sink& sink, const Range& range) {
    sink.BeginArray();
    size_t i = 0;
    for (const auto& element : range) {
        try {
            Emit(element, sink);
        } catch (WriteFault& fault) {
            PrependIndex(fault.Path, i);
            throw;
        }
        ++i;
    }
    sink.EndArray();
}

std::string NonFiniteText(double value);

// A kind of its own, which the whole-number kind leaves out: 0 and 1 are not taken for false and
// true. On a mismatch the target keeps its value.
template <>
struct Kind<bool> {
    static constexpr const char* Expected = "true or false";
    template <class Sink>
    static void Emit(bool value, Sink& sink) {
        sink.Bool(value);
    }
    static void Read(bool& out, const Scalar& s, Reader& r) {
        if (s.Kind != Scalar::Type::Boolean) {
            return r.Fail(Expected, s.TypeName());
        }
        out = s.Bool;
    }
};

// Whole numbers; enums as their 32-bit value. 3.0 counts as whole, 3.5 does not.
template <class T>
requires((std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>) struct Kind<T> {
    using I = std::conditional_t<std::is_enum_v<T>, int32_t, T>;
    // kMax is an int64_t, where the maximum of a 64-bit unsigned type would turn into -1 and the
    // range check would refuse every number.
    static_assert(sizeof(I) < 8 || std::is_signed_v<I>, "64-bit unsigned members are not read");
    static constexpr int64_t kMin = std::numeric_limits<I>::min();
    static constexpr int64_t kMax = std::numeric_limits<I>::max();
    static constexpr const char* Expected = "a whole number";

    template <class Sink>
    static void Emit(T value, Sink& sink) {
        if constexpr (std::is_signed_v<I>) {
            sink.Int(static_cast<int64_t>(static_cast<I>(value)));
        } else {
            sink.Uint(static_cast<uint64_t>(value));
        }
    }
    // Brings the three number forms to one int64_t, then checks it against the range of I. For a
    // uint8_t, 255 and 255.0 are stored, while 256 fails with "a whole number from 0 to 255". The
    // target is written only at the end, so a failure leaves it as it was.
    static void Read(T& out, const Scalar& s, Reader& r) {
        int64_t v = 0;
        switch (s.Kind) {
            case Scalar::Type::Unsigned:
                // Compared while still unsigned: a number above the int64_t maximum would turn
                // negative in the cast below. For a signed type kMax is positive, so its own cast
                // is exact.
                if (s.Uint > static_cast<uint64_t>(kMax)) {
                    return r.Fail(RangeText(), "number");
                }
                v = static_cast<int64_t>(s.Uint);
                break;
            case Scalar::Type::Integer:
                v = s.Int;
                break;
            case Scalar::Type::Float:
                // The bound lies just under 2^63 (about 9.223e18), beyond which the cast to
                // int64_t is undefined. 3.0 passes as 3; 3.5, or a whole float past the bound,
                // falls through to the failure.
                if (std::trunc(s.Float) == s.Float && std::abs(s.Float) < 9.2e18) {
                    v = static_cast<int64_t>(s.Float);
                    break;
                }
                [[fallthrough]];
            default:
                return r.Fail(Expected, s.TypeName());
        }
        // Catches what the cases let through: negative numbers for an unsigned type, and integers
        // or whole floats too wide for I.
        if (v < kMin || v > kMax) {
            return r.Fail(RangeText(), "number");
        }
        out = static_cast<T>(static_cast<I>(v));
    }
    static std::string RangeText() {
        return "a whole number from " + std::to_string(kMin) + " to " + std::to_string(kMax);
    }
};

// Floats go out as the double nearest their shortest decimal form ("0.1", not its double
// expansion). A value JSON cannot hold is refused, never stored as something else.
template <std::floating_point T>
struct Kind<T> {
    static constexpr const char* Expected = "a number";
    template <class Sink>
    static void Emit(T value, Sink& sink) {
        // JSON has no notation for NaN or infinity. The path starts empty here; the enclosing
        // members and elements fill it in as the fault passes them.
        if (!std::isfinite(value)) {
            throw WriteFault{{}, "expected a finite number, found " + NonFiniteText(value)};
        }
        // Widened directly, 0.1f would be written as 0.10000000149011612. Its shortest decimal
        // text is "0.1", and reading that as a double gives a number that is written as 0.1 again.
        // The buffer is ample for any float's shortest form, so the results are not checked.
        if constexpr (std::is_same_v<T, float>) {
            char text[32];
            const auto written = std::to_chars(text, text + sizeof text, value);
            double shortest = 0.0;
            std::from_chars(text, written.ptr, shortest);
            sink.Double(shortest);
        } else {
            sink.Double(static_cast<double>(value));
        }
    }
    // Whole numbers are taken too, so 1 reads as 1.0; one with more digits than T can hold is
    // rounded.
    static void Read(T& out, const Scalar& s, Reader& r) {
        switch (s.Kind) {
            case Scalar::Type::Integer:
                out = static_cast<T>(s.Int);
                return;
            case Scalar::Type::Unsigned:
                out = static_cast<T>(s.Uint);
                return;
            case Scalar::Type::Float:
                // For a float, 1e39 is refused here, as the largest float is about 3.4e38 and
                // casting a larger double is undefined. For a double no finite number exceeds the
                // limit.
                if (std::abs(s.Float) > static_cast<double>(std::numeric_limits<T>::max())) {
                    return r.Fail("a number that fits a float", "number");
                }
                out = static_cast<T>(s.Float);
                return;
            default:
                return r.Fail(Expected, s.TypeName());
        }
    }
};

template <>
struct Kind<std::string> {
    static constexpr const char* Expected = "a string";
    template <class Sink>
    static void Emit(const std::string& value, Sink& sink) {
        sink.String(value);
    }
    static void Read(std::string& out, const Scalar& s, Reader& r) {
        if (s.Kind != Scalar::Type::String) {
            return r.Fail(Expected, s.TypeName());
        }
        out.assign(s.Text);
    }
};

template <class E, class A>
struct Kind<std::vector<E, A>> {
    using T = std::vector<E, A>;
    static constexpr const char* Expected = "an array";
    static constexpr uint8_t Takes = kTakesArray;
    template <class Sink>
    static void Emit(const T& value, Sink& sink) {
        EmitArray(sink, value);
    }
    // An array replaces the old elements instead of adding to them, and a member given twice
    // starts afresh.
    static void Begin(Frame& f) { f.As<T>().clear(); }
    // Appends a default element and hands it out to be filled. The next call may move the vector's
    // storage, so an element must be read to its end before another is asked for.
    static Slot Element(Frame& f, size_t index) {
        f.Order = static_cast<uint32_t>(index);
        return SlotOf(f.As<T>().emplace_back());
    }
    // f.Index has already moved past the element being read, hence the minus one.
    static void Name(const Frame& f, std::string& path) { AppendIndex(path, f.Index - 1); }
};

// An object of named members, read in any order into the owner; members the text lacks keep
// their value, members the owner lacks are skipped.
template <class T, auto Fields, const char* const& ExpectedText>
struct ObjectKind {
    static constexpr const char* Expected = ExpectedText;
    static constexpr uint8_t Takes = kTakesObject;
    static constexpr size_t kCount = std::tuple_size_v<decltype(Fields())>;

    // Members are written in the order JsonFields lists them, each through the kind of its own
    // type.
    template <class Sink>
    static void Emit(const T& value, Sink& sink) {
        sink.BeginObject();
        std::apply(
            [&](const auto&... field) {
                (EmitMember(sink, field.Name, value.*(field.Member)), ...);
            },
            Fields());
        sink.EndObject();
    }

    // The fields differ in type, so the table keeps for each a plain function that finds the field
    // in an untyped owner and returns its slot.
    struct Entry {
        std::string_view Name;
        Slot (*Get)(void* owner);
    };
    template <size_t I>
    static Slot Get(void* owner) {
        constexpr auto field = std::get<I>(Fields());
        return SlotOf(static_cast<T*>(owner)->*(field.Member));
    }
    // Built at compile time, one entry for each field in declared order; an entry's place in the
    // table is also the Order that Member reports.
    static constexpr auto kTable = []<size_t... I>(std::index_sequence<I...>) {
        return std::array<Entry, kCount>{Entry{std::get<I>(Fields()).Name, &Get<I>}...};
    }
    (std::make_index_sequence<kCount>());

    // Members usually come in declared order: the search starts after the last one found.
    static Slot Member(Frame& f, std::string_view key) {
        // Goes once round the table from f.Index, which here is the search position. With members
        // x, y, z and y just found, the search starts at z: a key "z" matches at the first
        // comparison, "x" at the second after wrapping round. An unknown key costs kCount
        // comparisons and gets an empty slot.
        for (size_t n = 0, i = f.Index; n < kCount; ++n, i = i + 1 == kCount ? 0 : i + 1) {
            if (kTable[i].Name == key) {
                f.Index = i + 1 == kCount ? 0 : i + 1;
                f.Order = static_cast<uint32_t>(i);
                // The name comes from the table, whose text lasts for the whole program, while the
                // key belongs to the caller.
                f.Name = kTable[i].Name;
                return kTable[i].Get(f.Target);
            }
        }
        return {};
    }
    static void Name(const Frame& f, std::string& path) { AppendName(path, f.Name); }
};

// A named variable because ObjectKind takes its text by reference, and a string literal cannot be
// a template argument there.
inline constexpr const char* kAnObject = "an object";

template <Record T>
struct Kind<T> : ObjectKind<T, &T::JsonFields, kAnObject> {};

// A type must have either its own JsonFields or an OutsideFields specialization. With both,
// neither this kind nor the Record one is more specialized and the choice is ambiguous.
template <HasOutsideFields T>
struct Kind<T> : ObjectKind<T, &OutsideFields<T>::JsonFields, OutsideFields<T>::Expected> {};

// {"value": ...}; a read value is set (and told to subscribers) once the object is read.
template <class V>
struct Kind<ObservableValue<V>> {
    using T = ObservableValue<V>;
    static constexpr const char* Expected = "an object with a \"value\"";
    static constexpr uint8_t Takes = kTakesObject;
    static constexpr const char* kMember = "value";
    // The value is read into this copy, so the observable does not change while its members are
    // still coming in.
    struct State {
        V Read;
        bool Seen = false;
    };

    template <class Sink>
    static void Emit(const T& value, Sink& sink) {
        sink.BeginObject();
        EmitMember(sink, kMember, value.Value());
        sink.EndObject();
    }
    // Starts from the current value: when V is a record and the text gives only some of its
    // members, the others keep what they had.
    static void Begin(Frame& f) { f.MakeState<State>(State{f.As<T>().Value(), false}); }
    static Slot Member(Frame& f, std::string_view key) {
        if (key != kMember) {
            return {};
        }
        State& state = f.State<State>();
        state.Seen = true;
        f.Name = kMember;
        return SlotOf(state.Read);
    }
    // Sets the value once, however many members it has. Without a "value" in the text SetValue is
    // not called at all.
    static void End(Frame& f, Reader&) {
        State& state = f.State<State>();
        if (state.Seen) {
            f.As<T>().SetValue(std::move(state.Read));
        }
        f.DropState<State>();
    }
    // Drops the copy without setting it, so the observable keeps its old value.
    static void Abandon(Frame& f) { f.DropState<State>(); }
    static void Name(const Frame& f, std::string& path) { AppendName(path, f.Name); }
};

// Ordered maps as parallel arrays: {"_keyValues": keys, "_keys": keys, "_values": values}.
// Reading takes "_keys" and "_values" only; a later duplicate key starts over, a key without a
// value gets the default.
template <class K, class V>
struct MapKeysPart {};
template <class K, class V>
struct MapValuesPart {};

template <class K, class V>
struct Kind<SerializedMap<K, V>> {
    using T = SerializedMap<K, V>;
    static constexpr const char* Expected = "a map object";
    static constexpr uint8_t Takes = kTakesObject;
    static constexpr const char* kKeysShown = "_keyValues";
    static constexpr const char* kKeys = "_keys";
    static constexpr const char* kValues = "_values";
    // Tells Name what to add to the path. For Keys and Values the index comes from the frame above
    // this one; ValuesAfterKeys is for values fed from End, where no such frame exists and
    // State::At supplies it.
    enum class Part : uint8_t { None, Keys, Values, ValuesAfterKeys };
    struct State {
        std::vector<K> Keys;
        Value EarlyValues;  // "_values" before "_keys": kept until the keys are known
        bool HasEarlyValues = false;
        bool KeysRead = false;
        Part Now = Part::None;
        size_t At = 0;
    };

    template <class Sink>
    static void Emit(const T& value, Sink& sink) {
        // Used twice, as the same key list is written under both "_keyValues" and "_keys".
        auto keys = [&] {
            sink.BeginArray();
            for (const auto& entry : value) {
                Kind<K>::Emit(entry.first, sink);
            }
            sink.EndArray();
        };
        sink.BeginObject();
        sink.Key(kKeysShown);
        keys();
        sink.Key(kKeys);
        keys();
        sink.Key(kValues);
        // The values are written by hand instead of through EmitArray, since the entries are pairs
        // and only the second half belongs here. A fault in value 2 ends up with the path of
        // _values, index 2.
        try {
            sink.BeginArray();
            size_t i = 0;
            for (const auto& entry : value) {
                try {
                    Kind<V>::Emit(entry.second, sink);
                } catch (WriteFault& fault) {
                    PrependIndex(fault.Path, i);
                    throw;
                }
                ++i;
            }
            sink.EndArray();
        } catch (WriteFault& fault) {
            PrependName(fault.Path, kValues);
            throw;
        }
        sink.EndObject();
    }

    // The map is emptied first, so entries the text does not name are gone after reading.
    static void Begin(Frame& f) {
        f.As<T>().Clear();
        f.MakeState<State>();
    }
    // Routes the two arrays. "_keyValues" falls to the empty slot, being only a copy of "_keys".
    static Slot Member(Frame& f, std::string_view key) {
        State& state = f.State<State>();
        if (key == kKeys) {
            f.Order = 0;
            state.Now = Part::Keys;
            // The target is this frame, not the map, because the part needs both the map and its
            // State. The frame must therefore stay in place while the part is read.
            return {&f, &kOps<MapKeysPart<K, V>>};
        }
        if (key == kValues) {
            f.Order = 1;
            state.Now = Part::Values;
            // With the keys known, values go straight into their entries; otherwise they wait as a
            // tree, since there is nothing yet to attach them to.
            if (state.KeysRead) {
                return {&f, &kOps<MapValuesPart<K, V>>};
            }
            state.HasEarlyValues = true;
            return SlotOf(state.EarlyValues);
        }
        return {};
    }
    // Finishes a text that gave the values first. For {"_values": [5, 6], "_keys": ["a", "b"]} the
    // keys part has already made both entries, and this feeds 5 to a with Order 3 and 6 to b with
    // Order 5.
    static void End(Frame& f, Reader& r) {
        State& state = f.State<State>();
        if (state.HasEarlyValues) {
            state.Now = Part::Values;
            f.Order = 1;
            // A tree accepts any JSON, so the check for an array that the values part would have
            // made has to happen here.
            if (!state.EarlyValues.is_array()) {
                r.Fail("an array", state.EarlyValues.type_name());
            } else if (state.KeysRead) {
                state.Now = Part::ValuesAfterKeys;
                T& out = f.As<T>();
                // Ends early once the reader has stopped.
                for (size_t i = 0; i < state.Keys.size() && !r.Stopped(); ++i) {
                    state.At = i;
                    f.Order = static_cast<uint32_t>(3 + 2 * i);
                    V& slot = out[state.Keys[i]];
                    // Reset before reading, so with keys a, a and values 1, 2 nothing of the 1
                    // remains under the 2. With only one value, a ends as the default.
                    slot = V{};
                    if (i < state.EarlyValues.size()) {
                        r.Feed(state.EarlyValues[i], SlotOf(slot));
                    }
                }
            }
        }
        // Comes last: `state` refers to what is dropped here, and Name needs it for the path of a
        // failure.
        f.DropState<State>();
    }
    static void Abandon(Frame& f) { f.DropState<State>(); }
    static void Name(const Frame& f, std::string& path) {
        const State& state = f.State<State>();
        switch (state.Now) {
            case Part::Keys:
                AppendName(path, kKeys);
                break;
            case Part::Values:
                AppendName(path, kValues);
                break;
            case Part::ValuesAfterKeys:
                AppendName(path, kValues);
                AppendIndex(path, state.At);
                break;
            case Part::None:
                break;
        }
    }
};

// The parts read the map's frame, just below theirs; they order their elements for the map:
// key i before value i before key i + 1.
template <class K, class V>
struct Kind<MapKeysPart<K, V>> {
    using Map = Kind<SerializedMap<K, V>>;
    static constexpr const char* Expected = "an array";
    static constexpr uint8_t Takes = kTakesArray;
    static constexpr bool Transparent = true;
    static void Begin(Frame& f) { f.As<Frame>().State<typename Map::State>().Keys.clear(); }
    // The key is not known yet at this point, only the place it will be read into, so the map's
    // entry cannot be made here. Orders run 2, 4, 6 for keys and 3, 5, 7 for values; 0 and 1 are
    // the two members themselves.
    static Slot Element(Frame& f, size_t index) {
        Frame& map = f.As<Frame>();
        map.Order = static_cast<uint32_t>(2 + 2 * index);
        return SlotOf(map.State<typename Map::State>().Keys.emplace_back());
    }
    static void End(Frame& f, Reader&) {
        Frame& map = f.As<Frame>();
        auto& state = map.State<typename Map::State>();
        auto& out = map.As<SerializedMap<K, V>>();
        // All keys are complete now. Each gets an entry even if no "_values" follows; a key listed
        // twice gets one.
        for (const K& key : state.Keys) {
            (void)out[key];
        }
        // From here on Member sends "_values" directly to the map.
        state.KeysRead = true;
    }
    static void Name(const Frame& f, std::string& path) { AppendIndex(path, f.Index - 1); }
};

template <class K, class V>
struct Kind<MapValuesPart<K, V>> {
    using Map = Kind<SerializedMap<K, V>>;
    static constexpr const char* Expected = "an array";
    static constexpr uint8_t Takes = kTakesArray;
    static constexpr bool Transparent = true;
    static Slot Element(Frame& f, size_t index) {
        Frame& map = f.As<Frame>();
        map.Order = static_cast<uint32_t>(3 + 2 * index);
        auto& state = map.State<typename Map::State>();
        // More values than keys: the surplus gets an empty slot, like an unknown member.
        if (index >= state.Keys.size()) {
            return {};
        }
        V& slot = map.As<SerializedMap<K, V>>()[state.Keys[index]];
        // A key listed twice leads to the same entry again; without the reset, a record value
        // would keep members from the earlier reading.
        slot = V{};
        return SlotOf(slot);
    }
    static void End(Frame& f, Reader&) {
        Frame& map = f.As<Frame>();
        auto& state = map.State<typename Map::State>();
        auto& out = map.As<SerializedMap<K, V>>();
        // f.Index is the number of values met, so with three keys and one value the entries of
        // keys 1 and 2 are set to the default. With more values than keys the loop does not run.
        for (size_t i = f.Index; i < state.Keys.size(); ++i) {
            out[state.Keys[i]] = V{};
        }
    }
    static void Name(const Frame& f, std::string& path) { AppendIndex(path, f.Index - 1); }
};

// {"Keys": [...], "PreWrap": n, "PostWrap": n}; the keys are sorted when the curve is made.
template <>
struct Kind<AnimationCurve> {
    using T = AnimationCurve;
    static constexpr const char* Expected = "a curve object";
    static constexpr uint8_t Takes = kTakesObject;
    static constexpr const char* kKeys = "Keys";
    static constexpr const char* kPreWrap = "PreWrap";
    static constexpr const char* kPostWrap = "PostWrap";
    // The parts of a curve, gathered here because its keys are handed over at construction and
    // cannot be filled in place.
    struct State {
        std::vector<Keyframe> Keys;
        CurveWrap PreWrap;
        CurveWrap PostWrap;
    };

    template <class Sink>
    static void Emit(const T& value, Sink& sink) {
        sink.BeginObject();
        EmitMember(sink, kKeys, value.Keys());
        EmitMember(sink, kPreWrap, value.PreWrap);
        EmitMember(sink, kPostWrap, value.PostWrap);
        sink.EndObject();
    }
    // The wrap modes start from the curve's present ones, so a text without them leaves them
    // unchanged.
    static void Begin(Frame& f) {
        f.MakeState<State>(State{{}, f.As<T>().PreWrap, f.As<T>().PostWrap});
    }
    static Slot Member(Frame& f, std::string_view key) {
        State& state = f.State<State>();
        // The slots point into the State, so they hold only until End or Abandon drops it.
        const std::pair<const char*, Slot> members[] = {{kKeys, SlotOf(state.Keys)},
                                                        {kPreWrap, SlotOf(state.PreWrap)},
                                                        {kPostWrap, SlotOf(state.PostWrap)}};
        for (uint32_t i = 0; i < std::size(members); ++i) {
            if (key == members[i].first) {
                f.Order = i;
                f.Name = members[i].first;
                return members[i].second;
            }
        }
        return {};
    }
    // Makes the curve from the keys, then sets the wrap modes, which the constructor is not given,
    // and replaces the old curve in one assignment.
    static void End(Frame& f, Reader&) {
        State& state = f.State<State>();
        AnimationCurve curve(std::move(state.Keys));
        curve.PreWrap = state.PreWrap;
        curve.PostWrap = state.PostWrap;
        f.As<T>() = std::move(curve);
        f.DropState<State>();
    }
    static void Abandon(Frame& f) { f.DropState<State>(); }
    static void Name(const Frame& f, std::string& path) { AppendName(path, f.Name); }
};

// Any JSON value, as an ordered tree.
template <>
struct Kind<Value> {
    static constexpr const char* Expected = "a JSON value";
    // Together with Read, which adds the scalar bit in MakeOps, this accepts every JSON form.
    static constexpr uint8_t Takes = kTakesObject | kTakesArray;

    template <class Sink>
    static void Emit(const Value& value, Sink& sink) {
        switch (value.type()) {
            case Value::value_t::boolean:
                return sink.Bool(value.get<bool>());
            case Value::value_t::number_integer:
                return sink.Int(value.get<int64_t>());
            case Value::value_t::number_unsigned:
                return sink.Uint(value.get<uint64_t>());
            case Value::value_t::number_float:
                // Goes through the double kind so that a NaN or infinity in a tree is refused just
                // as in a record.
                return Kind<double>::Emit(value.get<double>(), sink);
            case Value::value_t::string:
                return sink.String(value.get_ref<const std::string&>());
            case Value::value_t::array:
                return EmitArray(sink, value);
            case Value::value_t::object:
                sink.BeginObject();
                for (auto it = value.begin(); it != value.end(); ++it) {
                    // These keys are data and may hold quotes or control characters, unlike the
                    // fixed member names given to Key.
                    sink.EscapedKey(it.key());
                    try {
                        Emit(it.value(), sink);
                    } catch (WriteFault& fault) {
                        PrependName(fault.Path, it.key());
                        throw;
                    }
                }
                return sink.EndObject();
            // Null, and also the tree's binary and discarded types, which have no JSON text.
            default:
                return sink.Null();
        }
    }
    static void Read(Value& out, const Scalar& s, Reader&) {
        switch (s.Kind) {
            case Scalar::Type::Null:
                out = nullptr;
                break;
            case Scalar::Type::Boolean:
                out = s.Bool;
                break;
            case Scalar::Type::Integer:
                out = s.Int;
                break;
            case Scalar::Type::Unsigned:
                out = s.Uint;
                break;
            case Scalar::Type::Float:
                out = s.Float;
                break;
            case Scalar::Type::String:
                out = std::string(s.Text);
                break;
        }
    }
    // The container must exist before its first member or element: Member and Element dereference
    // get_ptr, which is null when the value has another type.
    static void Begin(Frame& f) { f.As<Value>() = f.Object ? Value::object() : Value::array(); }
    // A repeated member is read again in its first place, as the tree parser does.
    static Slot Member(Frame& f, std::string_view key) {
        auto& members = *f.As<Value>().get_ptr<Value::object_t*>();
        auto [it, added] = members.emplace(std::string(key), nullptr);
        // emplace leaves an existing member untouched, so its old value is cleared by hand before
        // it is read again.
        if (!added) {
            it->second = nullptr;
        }
        f.Name = it->first;
        return SlotOf(it->second);
    }
    static Slot Element(Frame& f, size_t) {
        auto& elements = *f.As<Value>().get_ptr<Value::array_t*>();
        // As with vectors, adding an element may move the earlier ones, so each must be finished
        // before the next begins.
        return SlotOf(elements.emplace_back());
    }
    static void Name(const Frame& f, std::string& path) {
        if (f.Object) {
            AppendName(path, f.Name);
        } else {
            AppendIndex(path, f.Index - 1);
        }
    }
};

}  // namespace detail
}  // namespace Engine::Json
