// Bit sets of component masks and the swap-remove list the framework hands out read-only.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "framework/core/ecs/bit_set.h"
#include "framework/core/ecs/ecs_read_only_list.h"

namespace {
using Brimlet::Core::ECS::BitSet;
using Brimlet::Core::ECS::EcsReadOnlyList;

// The word count follows the highest bit set: a word holds 32 bits, so {} and {3} stay at one
// word, while {70} needs three.
BitSet Bits(const std::vector<int>& bits) {
    BitSet set;
    for (int b : bits) {
        set.SetBit(b);
    }
    return set;
}

TEST(BitSet, SettingABitBeyondTheWordsGrowsAndClearingOneBeyondDoesNothing) {
    BitSet set;
    EXPECT_EQ(set.WordCount(), 1u);
    // Bit 70 lies in word 70 / 32 = 2, so words 0 to 2 must exist. Bit 38 has the same position in
    // word 1 and would read as set if the word index were off by one.
    set.SetBit(70);
    EXPECT_EQ(set.WordCount(), 3u);
    EXPECT_TRUE(set.HasBit(70));
    EXPECT_FALSE(set.HasBit(38));
    set.ClearBit(200);
    EXPECT_EQ(set.WordCount(), 3u);
    set.ClearAll();
    EXPECT_FALSE(set.HasBit(70));
    EXPECT_EQ(set.WordCount(), 3u) << "clearing keeps the words for the next bits";
}

TEST(BitSet, SubsetAndIntersectionOverWordsOfDifferentLengths) {
    struct Case {
        const char* name;
        std::vector<int> a, b;
        bool subset, intersects;
    };
    // Words that one side lacks count as zero. {2, 64} has a bit in word 2 that the one-word {2}
    // cannot hold, so it is no subset, yet both share bit 2 and intersect.
    const std::vector<Case> cases = {
        {"empty of empty", {}, {}, true, false},
        {"empty of anything", {}, {3, 40}, true, false},
        {"same word", {1, 5}, {1, 5, 9}, true, true},
        {"missing bit", {1, 6}, {1, 5}, false, true},
        {"longer, zero beyond", {2}, {2, 33, 64}, true, true},
        {"bit beyond the other's words", {2, 64}, {2}, false, true},
        {"set then cleared beyond", {2}, {2}, true, true},
        {"disjoint", {0, 32}, {1, 33}, false, false},
    };
    for (const Case& c : cases) {
        const BitSet a = Bits(c.a);
        const BitSet b = Bits(c.b);
        EXPECT_EQ(a.IsSubsetOf(b), c.subset) << c.name;
        EXPECT_EQ(a.IsIntersectWith(b), c.intersects) << c.name;
    }
    // Bit 90 grows the set to three words and clearing it keeps them, so the longer set must still
    // pass as a subset of a one-word one.
    BitSet grownThenCleared = Bits({2, 90});
    grownThenCleared.ClearBit(90);
    EXPECT_TRUE(grownThenCleared.IsSubsetOf(Bits({2})));
}

TEST(BitSet, ANullOtherIsAnInvalidArgument) {
    const BitSet set;
    EXPECT_THROW((void)set.IsSubsetOf(nullptr), std::invalid_argument);
    EXPECT_THROW((void)set.IsIntersectWith(nullptr), std::invalid_argument);
}

TEST(BitSet, CopiesAndMovesKeepTheBitsWhateverTheLengthsOnBothSides) {
    // Short sets keep their words in the object, long ones on the heap; every pairing of the
    // two is copied and moved over an existing set.
    const std::vector<std::vector<int>> shapes = {{}, {3}, {3, 127}, {128}, {5, 300, 999}};
    // Two subset tests prove equal bits but overlook trailing zero words. The word count is
    // compared as well, so that {3} assigned over {5, 300, 999} must go from 32 words back to one.
    const auto sameAs = [](const BitSet& a, const std::vector<int>& bits) {
        return a.IsSubsetOf(Bits(bits)) && Bits(bits).IsSubsetOf(a) &&
               a.WordCount() == Bits(bits).WordCount();
    };
    for (const auto& from : shapes) {
        for (const auto& onto : shapes) {
            BitSet copied = Bits(onto);
            copied = Bits(from);
            EXPECT_TRUE(sameAs(copied, from)) << from.size() << " onto " << onto.size();
            BitSet moved = Bits(onto);
            BitSet source = Bits(from);
            moved = std::move(source);
            EXPECT_TRUE(sameAs(moved, from)) << from.size() << " moved onto " << onto.size();
            // Bit 1000 needs 32 words, which makes the shorter shapes grow. The zero words stay
            // after the clear, so only the bits are compared here, not the lengths.
            copied.SetBit(1000);
            copied.ClearBit(1000);
            EXPECT_TRUE(Bits(from).IsSubsetOf(copied) && copied.IsSubsetOf(Bits(from)))
                << "growing after a copy keeps the bits of " << from.size();
        }
    }
}

TEST(BitSet, VisitsTheSetBitsAndTheDifferenceInOrder) {
    const BitSet a = Bits({0, 31, 32, 200});
    std::vector<int> set;
    a.ForEachSetBit([&](int i) { set.push_back(i); });
    EXPECT_EQ(set, (std::vector<int>{0, 31, 32, 200}));
    std::vector<int> diff;
    // Bit 31 is in both sets and drops out, 40 comes from the argument alone, and 200 lies beyond
    // the argument's two words.
    a.ForEachDifference(Bits({31, 40}), [&](int i) { diff.push_back(i); });
    EXPECT_EQ(diff, (std::vector<int>{0, 32, 40, 200}));
    BitSet united = Bits({1});
    united.UnionWith(a);
    EXPECT_TRUE(a.IsSubsetOf(united) && united.HasBit(1) && united.WordCount() == a.WordCount());
}

TEST(EcsReadOnlyList, GrowsByDoublingAndRemovesBySwappingTheLastIn) {
    // Starting from 2, the third Add doubles the capacity to 4 and the fifth to 8.
    EcsReadOnlyList<int> list(2);
    for (int i = 1; i <= 5; ++i) {
        list.Add(i);
    }
    EXPECT_EQ(list.Capacity(), 8);
    EXPECT_EQ(list.Count(), 5);
    // Remove takes a value, not an index: 2 sits at index 1, and the last element, 5, fills its
    // place.
    list.Remove(2);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{1, 5, 3, 4}));
    list.Remove(42);
    EXPECT_EQ(list.Count(), 4);
    // The value 4 is itself the last element, so nothing has to move.
    list.Remove(4);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{1, 5, 3}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_EQ(list.Capacity(), 8);
}

TEST(EcsReadOnlyList, DefaultsToTenAndRefusesACapacityBelowOne) {
    EXPECT_EQ(EcsReadOnlyList<int>().Capacity(), 10);
    EXPECT_THROW(EcsReadOnlyList<int>(0), std::invalid_argument);
}

}  // namespace
