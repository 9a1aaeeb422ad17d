// Behaviour every key-value store shares, run against the in-memory and the SQLite store.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/sqlite_key_value_store.h"
#include "tests/engine/storage/stored_entry_printer.h"
#include "tests/engine/storage/temp_folder.h"

namespace {
using namespace Engine;
using namespace std::string_literals;

// Runs one set of tests against two KeyValueStore implementations. A StoreKind pairs a printable
// name with a factory; before a test the fixture calls the factory with its own temporary folder,
// and afterwards it destroys the store and checks that no error or warning was logged. The tests
// use the store through the KeyValueStore interface alone, and call SameValue where the bits of a
// float matter. A new row in kStoreKinds is enough to run the whole set on another store.
struct StoreKind {
    const char* Name;
    std::function<std::unique_ptr<KeyValueStore>(const std::filesystem::path& folder)> Make;
};
// In failure messages, the case by name in place of its bytes.
void PrintTo(const StoreKind& kind, std::ostream* out) {
    *out << kind.Name;
}

const StoreKind kStoreKinds[] = {
    {"Memory",
     [](const std::filesystem::path&) { return std::make_unique<MemoryKeyValueStore>(); }},
    {"Sqlite",
     [](const std::filesystem::path& folder) -> std::unique_ptr<KeyValueStore> {
         return SqliteKeyValueStore::Open(folder / "store.sqlite3");
     }},
};

class KeyValueStoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies may use
        // `store` without a null check.
        store = GetParam().Make(folder.Path());
        ASSERT_NE(store, nullptr);
    }
    void TearDown() override {
        // Closed before the log is counted, so that whatever the store logs while closing is
        // counted as well.
        store.reset();
        // No operation of these tests is an error.
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    }

    // The order of these members matters: they are destroyed in reverse, so a store still held
    // goes before the folder with its file, and the log capture outlives both.
    LogCapture log;
    StorageTest::TempFolder folder;
    std::unique_ptr<KeyValueStore> store;
};

// Floats compare by bits, so -0 and NaN are checked exactly.
bool SameValue(const StoredValue& a, const StoredValue& b) {
    // Guards the std::get<float>(b) below, which would throw if b held another type.
    if (a.index() != b.index()) {
        return false;
    }
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        // NaN has many bit patterns and is unequal even to itself, so one NaN is accepted for
        // another whatever its payload.
        if (std::isnan(*fa)) {
            return std::isnan(fb);
        }
        // With == a lost sign would pass, since -0.0f equals 0.0f; their bits, 0x80000000 and
        // 0x00000000, differ.
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(fb);
    }
    return a == b;
}

// No test stores these three values, and they differ from the built-in 0, 0.0f and "", so getting
// one back means the getter fell back to the default it was given.
constexpr int32_t kIntDefault = -777;
constexpr float kFloatDefault = -7.25f;
const std::string kStringDefault = "the default";

TEST_P(KeyValueStoreTest, MissingKeyAnswersEveryDefault) {
    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_FALSE(store->Find("missing").has_value());
    EXPECT_EQ(store->GetInt("missing", kIntDefault), kIntDefault);
    EXPECT_EQ(store->GetFloat("missing", kFloatDefault), kFloatDefault);
    EXPECT_EQ(store->GetString("missing", kStringDefault), kStringDefault);
    EXPECT_EQ(store->GetInt("missing"), 0);
    EXPECT_EQ(store->GetFloat("missing"), 0.0f);
    EXPECT_EQ(store->GetString("missing"), "");
}

TEST_P(KeyValueStoreTest, EachGetterReadsOnlyItsOwnType) {
    const StoredValue stored[] = {StoredValue(int32_t{42}), StoredValue(1.5f),
                                  StoredValue("text"s)};
    for (const StoredValue& value : stored) {
        SCOPED_TRACE(std::string(TypeName(TypeOf(value))));
        // The key is reused from round to round, so the value of the previous type must be gone as
        // well.
        store->Set("key", value);
        EXPECT_TRUE(store->HasKey("key"));
        const bool isInt = TypeOf(value) == StoredType::Int;
        const bool isFloat = TypeOf(value) == StoredType::Float;
        const bool isString = TypeOf(value) == StoredType::String;
        // No getter converts: with 1.5f stored, GetInt answers -777 and not 1.
        EXPECT_EQ(store->GetInt("key", kIntDefault), isInt ? 42 : kIntDefault);
        EXPECT_EQ(store->GetFloat("key", kFloatDefault), isFloat ? 1.5f : kFloatDefault);
        EXPECT_EQ(store->GetString("key", kStringDefault), isString ? "text" : kStringDefault);
    }
}

TEST_P(KeyValueStoreTest, SettingAnotherTypeReplacesTheValue) {
    const StoredValue values[] = {StoredValue(int32_t{-3}), StoredValue(2.5f),
                                  StoredValue("first"s)};
    const StoredValue replacements[] = {StoredValue(int32_t{9}), StoredValue(-0.5f),
                                        StoredValue("second"s)};
    for (const StoredValue& first : values) {
        for (const StoredValue& second : replacements) {
            SCOPED_TRACE(std::string(TypeName(TypeOf(first))) + " then " +
                         std::string(TypeName(TypeOf(second))));
            // Each of the nine pairs starts from an empty store, so the single entry found below
            // shows that the second Set replaced the first instead of adding a row beside it.
            store->DeleteAll();
            store->Set("key", first);
            store->Set("key", second);
            const std::vector<StoredEntry> entries = store->Entries();
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].Key, "key");
            EXPECT_TRUE(SameValue(entries[0].Value, second));
            ASSERT_TRUE(store->Find("key").has_value());
            EXPECT_TRUE(SameValue(*store->Find("key"), second));
        }
    }
}

TEST_P(KeyValueStoreTest, ValuesReadBackExactly) {
    struct Case {
        const char* Name;
        StoredValue Value;
    };
    // The s suffix makes std::string literals that keep their full length: "before\0after"s has 12
    // bytes, where a plain C string would end after 6.
    const Case cases[] = {
        {"int min", int32_t{std::numeric_limits<int32_t>::min()}},
        {"int max", int32_t{std::numeric_limits<int32_t>::max()}},
        {"int zero", int32_t{0}},
        {"float tenth", 0.1f},
        {"float negative zero", -0.0f},
        {"float smallest subnormal", std::numeric_limits<float>::denorm_min()},
        {"float max", std::numeric_limits<float>::max()},
        {"float lowest", std::numeric_limits<float>::lowest()},
        {"float infinity", std::numeric_limits<float>::infinity()},
        {"float minus infinity", -std::numeric_limits<float>::infinity()},
        {"float NaN", std::numeric_limits<float>::quiet_NaN()},
        {"empty string", ""s},
        {"string with NUL", "before\0after"s},
        {"string UTF-8", "Grüße, 世界 🌍"s},
        {"string not UTF-8", "\xff\xfe\x80"s},
        {"string JSON", R"({"Money":{"value":200.0}})"s},
        {"string 1 MiB", std::string(1 << 20, 'x')},
    };
    // Everything is stored before anything is read, so a value that disturbs an earlier one is
    // noticed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        store->Set(c.Name, c.Value);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::optional<StoredValue> read = store->Find(c.Name);
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(SameValue(*read, c.Value));
    }
}

TEST_P(KeyValueStoreTest, KeysAreUsedVerbatim) {
    // SQL and pattern characters, case, trailing bytes and NULs all make distinct keys.
    const std::string keys[] = {
        ""s,           " "s,
        "a"s,          "A"s,
        "a "s,         "a\0"s,
        "a\0b"s,       "it's"s,
        "\"quoted\""s, "x'); DROP TABLE entries; --"s,
        "%"s,          "_"s,
        "?1"s,         "ключ"s,
        "\xff\xfe"s,   std::string(10000, 'k'),
    };
    // Each key holds its own index. If two keys were taken for one, say "a" and "a\0", the later
    // index would overwrite the earlier and the list of keys would come out short.
    for (size_t i = 0; i < std::size(keys); ++i) {
        store->SetInt(keys[i], static_cast<int32_t>(i));
    }
    std::vector<std::string> listed;
    for (const StoredEntry& entry : store->Entries()) {
        listed.push_back(entry.Key);
    }
    std::vector<std::string> expected(std::begin(keys), std::end(keys));
    // std::string compares its chars as unsigned bytes, which is the order Entries() has to give.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    for (size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE("key #" + std::to_string(i));
        EXPECT_TRUE(store->HasKey(keys[i]));
        EXPECT_EQ(store->GetInt(keys[i], kIntDefault), static_cast<int32_t>(i));
    }
    // Matches "a" and "a\0b" up to the NUL, so a lookup that cut keys at the NUL would wrongly
    // find it.
    EXPECT_FALSE(store->HasKey("a\0c"s));
    EXPECT_FALSE(store->HasKey("b"));
}

TEST_P(KeyValueStoreTest, EntriesAreOrderedByUnsignedBytes) {
    // Compared as signed chars, "\xff" would be -1 and come right after the empty key instead of
    // last. The key doubles as the value, so a value listed under the wrong key shows up too.
    for (const std::string& key : {"b"s, "\xff"s, "ab"s, ""s, "\x01"s, "a"s, "B"s}) {
        store->SetString(key, key);
    }
    std::vector<std::string> listed;
    for (const StoredEntry& entry : store->Entries()) {
        listed.push_back(entry.Key);
        EXPECT_EQ(std::get<std::string>(entry.Value), entry.Key);
    }
    EXPECT_EQ(listed, (std::vector<std::string>{""s, "\x01"s, "B"s, "a"s, "ab"s, "b"s, "\xff"s}));
}

TEST_P(KeyValueStoreTest, DeleteKeyRemovesOnlyThatKey) {
    store->SetInt("one", 1);
    store->SetFloat("two", 2.0f);
    store->SetString("three", "3");
    store->DeleteKey("two");
    // Deleting a key that does not exist changes nothing, and the check in TearDown makes sure it
    // is not logged as an error or warning either.
    store->DeleteKey("never set");
    EXPECT_FALSE(store->HasKey("two"));
    EXPECT_EQ(store->GetFloat("two", kFloatDefault), kFloatDefault);
    EXPECT_EQ(store->GetInt("one"), 1);
    EXPECT_EQ(store->GetString("three"), "3");
    EXPECT_EQ(store->Entries().size(), 2u);
}

TEST_P(KeyValueStoreTest, DeleteAllRemovesEveryKeyAndTheStoreGoesOn) {
    store->SetInt("one", 1);
    store->SetFloat("two", 2.0f);
    store->SetString("three", "3");
    store->DeleteAll();
    EXPECT_TRUE(store->Entries().empty());
    EXPECT_FALSE(store->HasKey("one"));
    EXPECT_EQ(store->GetString("three", kStringDefault), kStringDefault);

    // 11 instead of 1, so that an old value surviving DeleteAll could not pass for the new one.
    store->SetInt("one", 11);
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(store->GetInt("one"), 11);
    EXPECT_EQ(store->Entries().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Stores, KeyValueStoreTest, ::testing::ValuesIn(kStoreKinds),
                         [](const ::testing::TestParamInfo<StoreKind>& param) {
                             // Becomes the end of the test's full name, as in
                             // Stores/KeyValueStoreTest.DeleteKeyRemovesOnlyThatKey/Sqlite.
                             // GoogleTest needs these names to be unique and free of spaces and
                             // punctuation, which limits what StoreKind::Name may be.
                             return std::string(param.param.Name);
                         });

}  // namespace
