// JSON of records: member order, observable values, ordered maps, and errors naming the member.
#include <gtest/gtest.h>

#include "engine/storage/json_serializer.h"

namespace {
using namespace Engine;
namespace J = Engine::Json;

// The underlying type is fixed to int32_t, and the tests expect an enum as its bare number: Water
// appears as 1 in the text.
enum class Kind : int32_t { Electricity = 0, Water = 1, Food = 2 };

// A nested record. Tests build it by position, as in {800, 790, Kind::Water}, so reordering the
// members would silently swap values of the same type.
struct Road {
    int32_t A = 0;
    int32_t B = 0;
    Kind Type = Kind::Electricity;
    // The tuple decides both the JSON names and their order. Member A is read and written as
    // "BuildingA", so a C++ member can be renamed without changing the text, while a changed
    // string here breaks the expected output.
    static constexpr auto JsonFields() {
        return std::make_tuple(J::Field("BuildingA", &Road::A), J::Field("BuildingB", &Road::B),
                               J::Field("Type", &Road::Type));
    }
};

// Holds one member of each shape the tests need: lists, nested records, ordered maps, observable
// wrappers, a float and a string. A member takes part in the JSON only if JsonFields lists it.
struct Save {
    std::vector<int32_t> Unlocked;
    std::vector<Road> Roads;
    SerializedMap<int32_t, int32_t> Grades;
    ObservableValue<double> Money{0.0};
    ObservableValue<int> Level{0};
    SerializedMap<Kind, ObservableValue<bool>> Discovered;
    // 0.1 has no exact binary form. The expected text is 0.1 and not the longer digits that appear
    // when the float is widened to a double.
    float Ratio = 0.1f;
    std::string Name;
    static constexpr auto JsonFields() {
        return std::make_tuple(J::Field("Unlocked", &Save::Unlocked),
                               J::Field("Roads", &Save::Roads), J::Field("Grades", &Save::Grades),
                               J::Field("Money", &Save::Money), J::Field("Level", &Save::Level),
                               J::Field("Discovered", &Save::Discovered),
                               J::Field("Ratio", &Save::Ratio), J::Field("Name", &Save::Name));
    }
};

TEST(JsonSerializer, WritesMembersInDeclaredOrderWithoutWhiteSpace) {
    Save s;
    s.Unlocked = {7};
    s.Roads.push_back({800, 790, Kind::Water});
    s.Money.SetValue(200.0);
    s.Level.SetValue(1);
    // The keys go in as 0, 2, 1 on purpose. The expected "_keys" is [0,2,1], so a map that sorted
    // its keys would fail the comparison.
    s.Discovered[Kind::Electricity].SetValue(false);
    s.Discovered[Kind::Food].SetValue(true);
    s.Discovered[Kind::Water].SetValue(false);
    // The whole text is compared, which also pins details such as 200.0 keeping its fraction, an
    // empty map still writing its three arrays, and an observable becoming an object with one
    // "value" member.
    EXPECT_EQ(J::Serialize(s),
              "{\"Unlocked\":[7],\"Roads\":[{\"BuildingA\":800,\"BuildingB\":790,\"Type\":1}],"
              "\"Grades\":{\"_keyValues\":[],\"_keys\":[],\"_values\":[]},"
              "\"Money\":{\"value\":200.0},\"Level\":{\"value\":1},"
              "\"Discovered\":{\"_keyValues\":[0,2,1],\"_keys\":[0,2,1],\"_values\":[{\"value\":"
              "false},{\"value\":true},{\"value\":false}]},\"Ratio\":0.1,\"Name\":\"\"}");
}

TEST(JsonSerializer, RoundTripsAndKeepsDefaultsOfMissingMembers) {
    Save s;
    s.Unlocked = {1, 2, 3};
    // 5 is inserted before 3 so that the key check after the read can tell insertion order from
    // sorted order.
    s.Grades.InsertOrAssign(5, 2);
    s.Grades.InsertOrAssign(3, 1);
    s.Money.SetValue(12.5);
    s.Name = "x\"y";
    Save back;
    J::Deserialize(J::Serialize(s), back);
    EXPECT_EQ(back.Unlocked, s.Unlocked);
    EXPECT_EQ(back.Grades.Keys(), (std::vector<int32_t>{5, 3}));
    EXPECT_EQ(back.Money.Value(), 12.5);
    EXPECT_EQ(back.Name, "x\"y");

    Save partial;
    // Set to something other than the initial 0, so that a read which reset absent members would
    // be noticed.
    partial.Level.SetValue(9);
    J::Deserialize(R"({"Money":{"value":3},"Unknown":[1,2]})", partial);
    EXPECT_EQ(partial.Money.Value(), 3.0);  // a whole number reads as a double
    EXPECT_EQ(partial.Level.Value(), 9);    // absent: left as it was
}

TEST(JsonSerializer, MapsRebuildFromKeysAndValuesOnly) {
    Save s;
    // Keys and values pair up by index: 1 gets 10, 2 gets 20, then the second 1 overwrites 10 with
    // 30. The fourth key, 4, has no value left and gets 0. The repeated key keeps its first
    // position, which is why the keys come out as 1, 2, 4.
    J::Deserialize(R"({"Grades":{"_keyValues":[99],"_keys":[1,2,1,4],"_values":[10,20,30],
                       "_extra":true}})",
                   s);
    // The later duplicate wins, the missing value is the default, _keyValues is ignored.
    EXPECT_EQ(s.Grades.Keys(), (std::vector<int32_t>{1, 2, 4}));
    EXPECT_EQ(s.Grades.At(1), 30);
    EXPECT_EQ(s.Grades.At(2), 20);
    EXPECT_EQ(s.Grades.At(4), 0);
}

TEST(JsonSerializer, ErrorsNameTheMemberAndWhatWasExpected) {
    // Each row gives an input, the path expected in the error and the full message. List elements
    // appear in a path by index from zero, and an error at the root has an empty path and speaks
    // of "the document". The value 4294967296 is 2^32, which would turn into 0 if it were cut to
    // 32 bits instead of being refused.
    const struct {
        const char* Text;
        const char* Path;
        const char* Message;
    } cases[] = {
        {R"({"Roads":[{"BuildingA":1},{"BuildingA":"x"}]})", "Roads[1].BuildingA",
         "member \"Roads[1].BuildingA\": expected a whole number, found string"},
        {R"({"Money":{"value":true}})", "Money.value",
         "member \"Money.value\": expected a number, found boolean"},
        {R"({"Unlocked":{}})", "Unlocked", "member \"Unlocked\": expected an array, found object"},
        {R"({"Level":{"value":2.5}})", "Level.value",
         "member \"Level.value\": expected a whole number, found number"},
        {R"({"Level":{"value":4294967296}})", "Level.value",
         "member \"Level.value\": expected a whole number from -2147483648 to 2147483647, "
         "found number"},
        {R"([1])", "", "the document: expected an object, found array"},
    };
    for (const auto& c : cases) {
        Save s;
        try {
            J::Deserialize(c.Text, s);
            // Reached only when the read did not throw. ADD_FAILURE records that without leaving
            // the test, so the remaining rows still run.
            ADD_FAILURE() << "accepted " << c.Text;
        } catch (const J::ReadError& e) {
            EXPECT_EQ(e.Path, c.Path) << c.Text;
            EXPECT_EQ(std::string(e.what()), c.Message) << c.Text;
        }
    }
}

TEST(JsonSerializer, DirectWritingGivesTheTextOfTheTree) {
    // The values cover plain and exponent notation, the sizes around 1e15 and 1e16 where a
    // formatter may switch between them, a negative zero, and 2.5e-310, which is below the
    // smallest normal double.
    const double doubles[] = {0.0,   200.0,    0.1,  -3.5e-7, 123456789.25, 1e20,
                              1e300, 2.5e-310, -0.0, 1e15,    1e16,         4.35e17};
    for (double d : doubles) {
        Save s;
        s.Money.SetValue(d);
        // A double beyond a float would make an infinity, which writing refuses.
        s.Ratio = std::abs(d) <= 3.4e38 ? static_cast<float>(d) : 0.5f;
        // Mixes characters that JSON must escape (tab, quote, backslash, a control character) with
        // accented letters, so both writers have to agree on escaping as well.
        s.Name = "tab\there \"quoted\" back\\slash \x01 \u00e9t\u00e9";
        s.Roads.push_back({-1, 2147483647, Kind::Food});
        s.Grades.InsertOrAssign(-5, 7);
        s.Discovered[Kind::Water].SetValue(true);
        // Only agreement is checked here: the text written directly must equal the dump of the
        // tree built by ToJson. A mistake shared by both would pass, so the literal text in the
        // first test is still needed.
        EXPECT_EQ(J::Serialize(s), J::ToJson(s).dump()) << d;
    }
    const AnimationCurve curve({{0.0f, 0.5f, 1.25f, -2.0f}, {1.0f, 1.0f, 0.0f, 0.3f}});
    EXPECT_EQ(J::Serialize(curve), J::ToJson(curve).dump());
    const glm::vec3 v{1.5f, -0.25f, 1e-8f};
    EXPECT_EQ(J::Serialize(v), J::ToJson(v).dump());
}

TEST(JsonSerializer, MalformedTextFailsTheRead) {
    Save s;
    try {
        // The text ends inside an array. This is a syntax error and not a wrong member, so the
        // path stays empty and the message gives a byte position.
        J::Deserialize("{\"Unlocked\":[1,", s);
        FAIL() << "accepted truncated text";
    } catch (const J::ReadError& e) {
        EXPECT_TRUE(e.Path.empty());
        EXPECT_NE(std::string(e.what()).find("malformed JSON at byte"), std::string::npos);
    }
}

// Wraps the inner text in the given number of arrays: Nested(2) gives [[1]]. The number of
// brackets is therefore the nesting depth.
std::string Nested(int depth, const char* inner = "1") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// Whatever the library raises, a reader gets its own error: no other exception, no abort, and
// no stack overflow on a value nested far deeper than any real file.
TEST(JsonSerializer, EveryLibraryErrorAndDeepNestingIsAReadError) {
    const std::string deep = "{\"Unknown\":" + Nested(100000) + "}";
    // 1e400 is beyond the largest double, about 1.8e308, and 1e999 sits in a member that Save does
    // not have, so skipped values are checked too. An object around Nested(64) makes 65 levels,
    // one more than allowed.
    const struct {
        std::string Text;
        const char* Message;  // a part of the error text
    } cases[] = {
        {R"({"Money":{"value":1e400}})", "out of range"},
        {R"({"Money":{"value":-1e400}})", "out of range"},
        {R"({"Unknown":[1e999]})", "1e999"},
        {"{\"Name\":\"\xff\"}", "malformed JSON at byte"},
        {deep, "nested deeper than 64 levels"},
        {"{\"Unknown\":" + Nested(64) + "}", "nested deeper than 64 levels"},
        {Nested(100000), "nested deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        Save s;
        try {
            J::Deserialize(c.Text, s);
            ADD_FAILURE() << "accepted " << c.Text.substr(0, 60);
        } catch (const J::ReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos)
                << e.what() << " for " << c.Text.substr(0, 60);
        }
        // Parse takes the same text without a target object, so it must apply the same limits and
        // raise the same error type.
        EXPECT_THROW(J::Parse(c.Text), J::ReadError) << c.Text.substr(0, 60);
    }
    // The deepest nesting that is allowed reads.
    Save s;
    // The object counts as one level and the arrays as 63, which makes exactly 64. The next check
    // reaches 64 with arrays alone.
    EXPECT_NO_THROW(J::Deserialize("{\"Unknown\":" + Nested(63) + "}", s));
    EXPECT_EQ(J::Parse(Nested(64)).dump(), Nested(64));
}

TEST(JsonSerializer, NumbersBeyondAFloatAreRefusedForFloatMembers) {
    Save s;
    try {
        // 1e300 is a valid double but far above the largest float, about 3.4e38. The failure
        // therefore comes from the type of the member and carries its path, unlike a number no
        // double can hold.
        J::Deserialize(R"({"Ratio":1e300})", s);
        FAIL() << "accepted 1e300 as a float";
    } catch (const J::ReadError& e) {
        EXPECT_EQ(e.Path, "Ratio");
        EXPECT_NE(std::string(e.what()).find("member \"Ratio\": expected a number that fits a "
                                             "float, found number"),
                  std::string::npos)
            << e.what();
    }
    // The same 1e300 is accepted for Money, a double, while -3e38 is still within a float. The
    // limit follows each member's own type.
    J::Deserialize(R"({"Ratio":-3e38,"Money":{"value":1e300}})", s);
    EXPECT_EQ(s.Ratio, -3e38f);
    EXPECT_EQ(s.Money.Value(), 1e300);
}

// An infinity or NaN has no JSON form: writing refuses it, naming the member, in both outputs.
struct Tuning {
    // A map of curves and a list of vectors put the bad number several levels down, so the tests
    // can check a path that runs through containers and library types.
    SerializedMap<int32_t, AnimationCurve> Curves;
    std::vector<glm::vec2> Points;
    static constexpr auto JsonFields() {
        return std::make_tuple(J::Field("Curves", &Tuning::Curves),
                               J::Field("Points", &Tuning::Points));
    }
};

// Runs both writers on one value. ToJson must throw WriteError, and the message returned is the
// one Serialize throws. The path is filled in only when Serialize throws; otherwise the caller's
// string keeps its earlier content.
template <class T>
std::string WriteFailure(const T& value, std::string* path = nullptr) {
    EXPECT_THROW((void)J::ToJson(value), J::WriteError);
    try {
        (void)J::Serialize(value);
    } catch (const J::WriteError& e) {
        if (path != nullptr) {
            *path = e.Path;
        }
        return e.what();
    }
    // Returned when Serialize accepted the value. It matches none of the expected messages, so the
    // caller's comparison fails.
    return "written";
}

TEST(JsonSerializer, NonFiniteNumbersAreRefusedNamingTheMember) {
    const double inf = std::numeric_limits<double>::infinity();
    Save money;
    money.Money.SetValue(inf);
    std::string path;
    EXPECT_EQ(WriteFailure(money, &path),
              "member \"Money.value\": expected a finite number, found infinity");
    EXPECT_EQ(path, "Money.value");

    Save ratio;
    ratio.Ratio = -std::numeric_limits<float>::infinity();
    EXPECT_EQ(WriteFailure(ratio), "member \"Ratio\": expected a finite number, found -infinity");

    Tuning curve;
    // The first curve is finite and the second holds a NaN. The expected path says _values[1],
    // which is the position in the written array and not the map key 7.
    curve.Curves[4].AddKey({0.0f, 1.0f, 0.0f, 0.0f});
    curve.Curves[7].AddKey({0.0f, std::nanf(""), 0.0f, 0.0f});
    EXPECT_EQ(WriteFailure(curve),
              "member \"Curves._values[1].Keys[0].Value\": expected a finite number, found NaN");

    Tuning point;
    point.Points = {{1.0f, 2.0f}, {3.0f, inf}};
    EXPECT_EQ(WriteFailure(point, &path),
              "member \"Points[1].y\": expected a finite number, found infinity");

    // A list written on its own has no member name, so the path starts with the index. A lone
    // number, checked next, has no path at all.
    std::vector<double> list = {1.0, -inf};
    EXPECT_EQ(WriteFailure(list, &path),
              "member \"[1]\": expected a finite number, found -infinity");
    EXPECT_EQ(WriteFailure(std::nan("")), "the document: expected a finite number, found NaN");
}

}  // namespace
