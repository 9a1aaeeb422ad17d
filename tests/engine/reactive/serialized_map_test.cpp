// Insertion-ordered maps: enumeration order, lookups, replacing, erasing, copies, stable values.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/reactive/observable_value.h"
#include "engine/reactive/serialized_map.h"

namespace {
using namespace Engine;

// The explicit numbers matter: ObservableValuesStayPutAsTheMapGrows casts 1 and 2 to reach Water
// and Food.
enum class Resource : int32_t { Electricity = 0, Water = 1, Food = 2, Empty = 3 };

// Copies the map out in iteration order, so comparing the result with a vector checks the order of
// the entries as well as their contents.
std::vector<std::pair<std::string, int>> Entries(const SerializedMap<std::string, int>& map) {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& [key, value] : map) {
        out.emplace_back(key, value);
    }
    return out;
}

TEST(SerializedMapTest, EnumeratesInInsertionOrderWithParallelKeysAndValues) {
    SerializedMap<Resource, double> map;
    // Food has the largest number but goes in first. A map sorted by key would yield Electricity,
    // Water, Food and fail the check below. The three inserts also cover three ways of adding a
    // missing key: indexing, InsertOrAssign and TryEmplace.
    map[Resource::Food] = 3;
    map.InsertOrAssign(Resource::Electricity, 1.0);
    EXPECT_TRUE(map.TryEmplace(Resource::Water, 2.0));
    EXPECT_EQ(map.Keys(),
              (std::vector<Resource>{Resource::Food, Resource::Electricity, Resource::Water}));
    EXPECT_EQ(map.Values(), (std::vector<double>{3, 1, 2}));
    EXPECT_EQ(map.Size(), 3u);
}

TEST(SerializedMapTest, ChangesKeepTheOrderOfTheOtherEntries) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // their auto& parameter is deduced from this signature.
        void (*change)(SerializedMap<std::string, int>&);
        std::vector<std::pair<std::string, int>> expected;
    };
    const Case cases[] = {
        {"replacing keeps the position",
         [](auto& m) { EXPECT_FALSE(m.InsertOrAssign("b", 20)); },
         {{"a", 1}, {"b", 20}, {"c", 3}}},
        {"TryEmplace keeps an existing value",
         [](auto& m) { EXPECT_FALSE(m.TryEmplace("a", 9)); },
         {{"a", 1}, {"b", 2}, {"c", 3}}},
        {"indexing a missing key appends a default",
         [](auto& m) { EXPECT_EQ(m["d"], 0); },
         {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 0}}},
        {"erasing keeps the rest in order",
         [](auto& m) { EXPECT_TRUE(m.Erase("a")); },
         {{"b", 2}, {"c", 3}}},
        {"an erased key comes back at the end",
         [](auto& m) {
             // The old slot must not be remembered: a, b, c becomes a, c after the erase, and
             // indexing then appends b behind c.
             m.Erase("b");
             m["b"] = 5;
         },
         {{"a", 1}, {"c", 3}, {"b", 5}}},
        {"erasing a missing key changes nothing",
         [](auto& m) { EXPECT_FALSE(m.Erase("z")); },
         {{"a", 1}, {"b", 2}, {"c", 3}}},
        {"values change through iteration",
         [](auto& m) {
             for (auto& [key, value] : m) {
                 // The binding refers to the stored value, so the addition lands in the map
                 // itself. The keys are one character long, so each value grows by 10, as in 1 to
                 // 11.
                 value += static_cast<int>(key.size()) * 10;
             }
         },
         {{"a", 11}, {"b", 12}, {"c", 13}}},
        {"clear", [](auto& m) { m.Clear(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so a change made by one row cannot reach the next.
        SerializedMap<std::string, int> map{{"a", 1}, {"b", 2}, {"c", 3}};
        c.change(map);
        EXPECT_EQ(Entries(map), c.expected);
        // Entries has checked the order; this loop checks lookup by key. The two can drift apart
        // after an erase: with "a" gone, "b" stands one place earlier, and At("b") must still find
        // 2. For the cleared map the loop has nothing to visit.
        for (const auto& [key, value] : c.expected) {
            ASSERT_TRUE(map.Contains(key));
            EXPECT_EQ(map.At(key), value);
        }
    }
}

TEST(SerializedMapTest, MissingKeysAnswerNullOrThrow) {
    SerializedMap<int, std::string> map{{7, "seven"}};
    EXPECT_FALSE(map.Contains(8));
    // A missing key has two answers: TryGet returns null for callers that expect a gap, while At
    // throws.
    EXPECT_EQ(map.TryGet(8), nullptr);
    EXPECT_THROW((void)map.At(8), std::out_of_range);
    // ASSERT rather than EXPECT, because the next line dereferences the pointer and must not run
    // on null.
    ASSERT_NE(map.TryGet(7), nullptr);
    EXPECT_EQ(*map.TryGet(7), "seven");
    // Reading through a const reference selects the const form of At, which has to throw and find
    // just as the other does.
    const auto& constMap = map;
    EXPECT_THROW((void)constMap.At(8), std::out_of_range);
    EXPECT_EQ(constMap.At(7), "seven");
}

TEST(SerializedMapTest, CopiesAreIndependentAndMovesKeepLookupsWorking) {
    SerializedMap<std::string, int> original{{"a", 1}, {"b", 2}};
    SerializedMap<std::string, int> copy = original;
    // Erasing, appending and overwriting are three different ways in which storage shared with the
    // original would show up.
    copy.Erase("a");
    copy["c"] = 3;
    copy.At("b") = 20;
    EXPECT_EQ(Entries(original), (std::vector<std::pair<std::string, int>>{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(Entries(copy), (std::vector<std::pair<std::string, int>>{{"b", 20}, {"c", 3}}));

    SerializedMap<std::string, int> assigned;
    assigned = copy;
    EXPECT_TRUE(assigned == copy);
    EXPECT_FALSE(assigned == original);

    SerializedMap<std::string, int> moved = std::move(copy);
    EXPECT_EQ(moved.At("c"), 3);
    // Erasing the front entry after the move shows that the lookup data came along with the
    // entries; "c" must remain as the sole entry.
    EXPECT_TRUE(moved.Erase("b"));
    EXPECT_EQ(Entries(moved), (std::vector<std::pair<std::string, int>>{{"c", 3}}));
}

TEST(SerializedMapTest, ObservableValuesStayPutAsTheMapGrows) {
    SerializedMap<Resource, ObservableValue<bool>> connected;
    connected.TryEmplace(Resource::Electricity, false);
    // This reference is kept while two more entries are added. If growing the map relocated its
    // values, the reference would dangle and the subscription would be tied to an object that had
    // moved.
    ObservableValue<bool>& electricity = connected.At(Resource::Electricity);
    std::vector<bool> seen;
    Subscription s = electricity.Subscribe([&](bool v) { seen.push_back(v); });
    for (int i = 1; i < 3; ++i) {
        connected.TryEmplace(static_cast<Resource>(i), false);
    }
    EXPECT_EQ(&connected.At(Resource::Electricity), &electricity);
    // Assigning through the index operator must reach the same object that was subscribed to
    // above. The first false in the expected list is the current value, delivered on subscribing;
    // the true comes from this line.
    connected[Resource::Electricity] = true;
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

}  // namespace
