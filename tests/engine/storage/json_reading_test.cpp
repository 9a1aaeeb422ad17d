// Reading straight from the text gives what parsing into a tree and reading the tree gives:
// the same values, the same messages for malformed text, the same fault of several.
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/json_serializer.h"

namespace {
using namespace Engine;
namespace J = Engine::Json;

// Holds the direct reader, Deserialize, to the behaviour of parsing into a tree and reading that
// with FromJson. Read runs either route into a Sample and returns the record serialized again or
// the error text, so results and failures compare as strings. The tests cover equal records,
// malformed text, the choice among several faults, and limits on numbers and nesting. Where the
// tree route cannot serve as the reference, the expected message is written out.
enum class Kind : int32_t { A = 0, B = 1 };

struct Item {
    int32_t Id = 0;
    Kind Type = Kind::A;
    static constexpr auto JsonFields() {
        return std::make_tuple(J::Field("Id", &Item::Id), J::Field("Type", &Item::Type));
    }
};

struct Sample {
    std::vector<int32_t> Ints;
    std::vector<Item> Items;
    // In JSON this is an object with two parallel arrays, "_keys" and "_values", which may come in
    // either order.
    SerializedMap<int32_t, int32_t> Grades;
    ObservableValue<double> Money{0.0};
    double Ratio = 0.5;
    float Small = 0.25f;
    int64_t Big = 0;
    uint32_t Count = 0;
    std::string Name;
    std::vector<double> Doubles;
    static constexpr auto JsonFields() {
        using S = Sample;
        // The order of this tuple is the declared order that decides which of several faults is
        // reported. Moving an entry changes the messages expected further down.
        return std::make_tuple(J::Field("Ints", &S::Ints), J::Field("Items", &S::Items),
                               J::Field("Grades", &S::Grades), J::Field("Money", &S::Money),
                               J::Field("Ratio", &S::Ratio), J::Field("Small", &S::Small),
                               J::Field("Big", &S::Big), J::Field("Count", &S::Count),
                               J::Field("Name", &S::Name), J::Field("Doubles", &S::Doubles));
    }
};

// The record, or the error text, read from the text; `viaTree` reads the library's own tree.
std::string Read(const std::string& text, bool viaTree) {
    // Each call starts from a new record, so members missing from the text show their defaults and
    // nothing carries over between the two routes.
    Sample s;
    try {
        if (viaTree) {
            J::FromJson(nlohmann::ordered_json::parse(text), s);
        } else {
            J::Deserialize(text, s);
        }
    } catch (const J::ReadError& e) {
        // Only ReadError is turned into text. A parse_error from the tree library leaves this
        // function, so malformed text can be read only with viaTree false. The prefix is 7
        // characters long, which a later test relies on.
        return std::string("error: ") + e.what();
    }
    return J::Serialize(s);
}

TEST(JsonReading, TextAndTreeGiveTheSameRecord) {
    // The numbers sit at type edges: 1e-400 underflows to zero, 2.5e-310 is subnormal,
    // 18446744073709551616 is 2^64, and -9223372036854775809 is one below the int64_t minimum.
    // Other rows have whole numbers written as 3.0 or 1E2, a repeated "Ints", a repeated key, and
    // key and value arrays of unequal length.
    const char* texts[] = {
        R"({"Doubles":[1e-400,2.5e-310,4.35e17,18446744073709551616,-9223372036854775809,0.1,-0.0,1E2]})",
        R"({"Ints":[3.0,-0,1E2,2147483647,-2147483648],"Big":-9223372036854775808,"Count":4294967295})",
        R"({"Small":0.1,"Ratio":123456789.25,"Money":{"value":1.7976931348623157e308}})",
        R"({"Name":"\u00e9t\u00e9 \ud83d\ude00 tab\t nul\u0000 quote\" slash\/"})",
        R"({"Items":[{"Type":1,"Id":5,"Extra":{"a":[1,{"b":null}]}},{}],"Ints":[],"Ints":[7]})",
        R"({"Grades":{"_values":[10,20,30],"_keyValues":[0],"_keys":[2,1,2,9]}})",
        R"({"Grades":{"_keys":[2,1,2,9],"_values":[10,20,30]},"Unknown":true})",
        R"({"Money":{"other":1},"Ratio":-1.5e-7})",
    };
    for (const char* text : texts) {
        const std::string expected = Read(text, true);
        // Without this check two equal error texts would pass as agreement. No input contains the
        // word "error", so finding it means that reading failed.
        EXPECT_EQ(expected.find("error"), std::string::npos) << text << "\n" << expected;
        EXPECT_EQ(Read(text, false), expected) << text;
    }
}

TEST(JsonReading, MalformedTextGivesTheTreeParsersMessage) {
    // These are std::string because one text contains a NUL byte; a plain C string would end
    // there. Its length of 14 is therefore given explicitly.
    const std::string texts[] = {
        "",
        "  ",
        "{",
        R"({"Ints":})",
        "[1,]",
        "{}x",
        std::string("{\"Ints\":[1,\0]}", 14),
        R"({"Name":"\udc00"})",
        R"({"Name":"\ud800"})",
        "{\"Name\":\"\xff\"}",
        "{\"Name\":\"a\tb\"}",
        "01",
        "1.",
        "-",
        "tru",
        "[1 2]",
        R"({"Ints" 1})",
        R"({"Ints":[1,2)",
    };
    for (const std::string& text : texts) {
        std::string expected;
        try {
            // The tree parser is run first to obtain its own message and byte, so the expected
            // text follows the library in use. The json and ordered_json types share one
            // parse_error class, so the handler below fits both.
            const auto tree = nlohmann::ordered_json::parse(text);
            (void)tree;
            ADD_FAILURE() << "the tree parser accepted " << text;
        } catch (const nlohmann::json::parse_error& e) {
            expected = "error: malformed JSON at byte " + std::to_string(e.byte) + ": " + e.what();
        }
        EXPECT_EQ(Read(text, false), expected) << text;
        try {
            const auto tree = J::Parse(text);
            (void)tree;
            ADD_FAILURE() << "Parse accepted " << text;
        } catch (const J::ReadError& e) {
            // Parse must word the fault just as Deserialize does. Its Path is empty because a
            // syntax fault belongs to no member.
            EXPECT_EQ("error: " + std::string(e.what()), expected);
            EXPECT_TRUE(e.Path.empty());
        }
    }
}

TEST(JsonReading, OfSeveralFaultsTheFirstInDeclaredOrderIsReported) {
    // In the first case "Count" is wrong earlier in the text, yet "Ints" is reported because
    // JsonFields lists it first. The same holds inside an item, where "Id" comes before "Type".
    const struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        // Text order differs from declared order.
        {R"({"Count":-1,"Ints":{}})", "member \"Ints\": expected an array, found object"},
        {R"({"Items":[{"Id":"x"}],"Ints":[1,"y"]})",
         "member \"Ints[1]\": expected a whole number, found string"},
        {R"({"Items":[{"Type":"t","Id":"i"}]})",
         "member \"Items[0].Id\": expected a whole number, found string"},
        // Key i, then value i, then key i + 1, whichever array comes first.
        {R"({"Grades":{"_keys":[1,"k"],"_values":["v"]}})",
         "member \"Grades._values[0]\": expected a whole number, found string"},
        {R"({"Grades":{"_values":[10,"v"],"_keys":[1,2]}})",
         "member \"Grades._values[1]\": expected a whole number, found string"},
        {R"({"Grades":{"_values":{},"_keys":{}}})",
         "member \"Grades._keys\": expected an array, found object"},
        {R"({"Grades":{"_keys":[1,"k"],"_values":5}})",
         "member \"Grades._values\": expected an array, found number"},
        // Malformed text wins over any wrong type before it.
        {R"({"Ints":"x","Name":)", "malformed JSON at byte"},
    };
    for (const auto& c : cases) {
        for (const bool viaTree : {false, true}) {
            // Read does not catch the tree library's parse_error, so this case would end the test
            // with an exception instead of a message.
            if (viaTree && std::string(c.Message).starts_with("malformed")) {
                continue;
            }
            const std::string got = Read(c.Text, viaTree);
            // Position 7 is right after "error: ", so the message must begin there, but more may
            // follow. The malformed case needs that, as it gives only the start of its text.
            EXPECT_EQ(got.find(c.Message), 7u) << c.Text << (viaTree ? " (tree)" : "") << "\n"
                                               << got;
        }
    }
}

TEST(JsonReading, NumbersOutOfRangeAndDeepNestingNameTheMemberAndTheByte) {
    // "Extra" is no member of Item, so this shows that the depth limit also applies to values that
    // are skipped.
    const std::string deep =
        R"({"Items":[{"Id":1},{"Extra":)" + std::string(70, '[') + std::string(70, ']') + "}]}";
    // Bytes count from 1. In the "Ints" case the brace is level 1 and the first bracket, at byte
    // 9, is level 2; level 65 is the 64th bracket, at byte 72. 1000e306 equals 1e309, above the
    // largest double of about 1.8e308. Inside an unknown member the path stops at that member's
    // name: "Unknown", not "Unknown.x[1]".
    const struct {
        std::string Text;
        const char* Path;
        const char* Message;
    } cases[] = {
        {R"({"Money":{"value":1e400}})", "Money.value",
         "member \"Money.value\": number out of range: 1e400 at byte 19"},
        {R"({"Doubles":[1,-2e308]})", "Doubles[1]",
         "member \"Doubles[1]\": number out of range: -2e308 at byte 15"},
        {R"({"Doubles":[1,1000e306]})", "Doubles[1]",
         "member \"Doubles[1]\": number out of range: 1000e306 at byte 15"},
        {R"({"Unknown":{"x":[0,1e999]}})", "Unknown",
         "member \"Unknown\": number out of range: 1e999 at byte 20"},
        {deep, "Items[1].Extra", "member \"Items[1].Extra\": nested deeper than 64 levels at byte"},
        {"{\"Ints\":" + std::string(70, '[') + std::string(70, ']') + "}", "Ints[0]",
         "member \"Ints[0]\": nested deeper than 64 levels at byte 72"},
        {std::string(65, '['), "", "the document: nested deeper than 64 levels at byte 65"},
    };
    for (const auto& c : cases) {
        Sample s;
        try {
            // Called directly rather than through Read, which would reduce the exception to text
            // and lose its Path.
            J::Deserialize(c.Text, s);
            ADD_FAILURE() << "accepted " << c.Text;
        } catch (const J::ReadError& e) {
            // The message may stand anywhere in the text, and the "Extra" case leaves out the byte
            // number. The path is compared in full below, and is empty when the fault concerns the
            // document itself.
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << c.Text << "\n"
                                                                                << e.what();
            EXPECT_EQ(e.Path, c.Path) << c.Text;
        }
    }
}

}  // namespace
