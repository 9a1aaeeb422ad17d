// The JSON dump of a store: one object, every key with its type and value.
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/store_json.h"

namespace {
using namespace Engine;
using namespace std::string_literals;

TEST(StoreJsonTest, AnEmptyStoreIsAnEmptyObject) {
    MemoryKeyValueStore store;
    EXPECT_EQ(StoreToJson(store), "{}");
}

// Keys go in unsorted and must come out in byte order: the empty key first, then N, R, S, V.
TEST(StoreJsonTest, ListsEveryKeyInOrderWithTypeAndValue) {
    MemoryKeyValueStore store;
    // A string that is itself JSON stays a string: its quotes come out escaped, and it is not
    // nested as an object.
    store.SetString("RegionsData", R"({"Level":{"value":1}})");
    store.SetInt("SoundEnabled", 1);
    // The float prints with its own shortest digits, 0.1. Widened to double first, it would print
    // as 0.10000000149011612.
    store.SetFloat("Volume", 0.1f);
    store.SetInt("Negative", std::numeric_limits<int32_t>::min());
    store.SetString("", "empty key");
    EXPECT_EQ(StoreToJson(store),
              R"({"":{"type":"string","value":"empty key"},)"
              R"("Negative":{"type":"int","value":-2147483648},)"
              R"("RegionsData":{"type":"string","value":"{\"Level\":{\"value\":1}}"},)"
              R"("SoundEnabled":{"type":"int","value":1},)"
              R"("Volume":{"type":"float","value":0.1}})");
}

TEST(StoreJsonTest, FloatsPrintShortestAndNonFiniteAsNull) {
    MemoryKeyValueStore store;
    store.SetFloat("a", 1.0f / 3.0f);
    store.SetFloat("b", 200.0f);
    store.SetFloat("c", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("d", -std::numeric_limits<float>::infinity());
    const auto json = nlohmann::json::parse(StoreToJson(store));
    EXPECT_EQ(json["a"]["value"].dump(), "0.33333334");
    EXPECT_EQ(json["a"]["value"].get<float>(), 1.0f / 3.0f);
    // The decimal point has to be in the dumped text: had it said 200, the parser would have made
    // an integer and this would print "200".
    EXPECT_EQ(json["b"]["value"].dump(), "200.0");
    // JSON has no NaN or infinity, so the value becomes null while the type still says float.
    EXPECT_TRUE(json["c"]["value"].is_null());
    EXPECT_TRUE(json["d"]["value"].is_null());
    EXPECT_EQ(json["d"]["type"], "float");
}

TEST(StoreJsonTest, BytesThatAreNotUtf8PrintAsReplacementCharacters) {
    MemoryKeyValueStore store;
    // The bytes 0xff and 0xfe never occur in UTF-8. Each becomes U+FFFD, which is EF BF BD in
    // UTF-8, in keys as well as in values.
    store.SetString("bad\xff", "value\xfe");
    // The s suffix keeps all three bytes; a plain literal would end at the NUL.
    store.SetString("nul", "a\0b"s);
    const std::string text = StoreToJson(store);
    const auto json = nlohmann::json::parse(text);
    EXPECT_EQ(json["bad\xEF\xBF\xBD"]["value"], "value\xEF\xBF\xBD");
    EXPECT_EQ(json["nul"]["value"], "a\0b"s);
}

TEST(StoreJsonTest, IndentSpreadsTheObjectOverLines) {
    MemoryKeyValueStore store;
    store.SetInt("a", 1);
    EXPECT_EQ(StoreToJson(store, 2),
              "{\n  \"a\": {\n    \"type\": \"int\",\n    \"value\": 1\n  }\n}");
}

}  // namespace
