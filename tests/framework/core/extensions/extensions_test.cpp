// Sequence helpers and class relations.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/core/extensions/ienumerable_extension.h"
#include "framework/core/extensions/type_extension.h"

namespace {
using Brimlet::Core::Extensions::IEnumerableExtension;
using Brimlet::Core::Extensions::TypeExtension;

TEST(IEnumerableExtension, ListsAreWalkedByIndexSoAppendedElementsAreVisited) {
    std::vector<int> list = {1, 2, 3};
    std::vector<int> seen;
    IEnumerableExtension::ForEach(list, [&](int v) {
        seen.push_back(v);
        // The condition holds once, so the list grows by a single element. Appending may move the
        // vector's storage, which would invalidate iterators; an index compared with the current
        // size stays valid and reaches the 4.
        if (v == 2) {
            list.push_back(4);
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));

    // A set has no access by position, so it is walked with iterators, in key order.
    std::set<int> set = {5, 6};
    seen.clear();
    IEnumerableExtension::ForEach(set, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{5, 6}));
}

TEST(IEnumerableExtension, MapsAreWalkedByTheirEntriesAndNeverGrow) {
    // Keys that are not positions: by index, operator[] would insert the missing ones.
    std::map<int, std::string> ordered = {{3, "c"}, {7, "g"}};
    std::vector<std::string> seen;
    IEnumerableExtension::ForEach(ordered,
                                  [&](const auto& entry) { seen.push_back(entry.second); });
    EXPECT_EQ(seen, (std::vector<std::string>{"c", "g"}));
    EXPECT_EQ(ordered.size(), 2u);

    std::unordered_map<size_t, int> hashed = {{1, 10}, {5, 50}};
    // The order of an unordered_map is unspecified, so the test compares a sum, 10 + 50, in place
    // of a sequence.
    int sum = 0;
    IEnumerableExtension::ForEach(hashed, [&](const auto& entry) { sum += entry.second; });
    EXPECT_EQ(sum, 60);
    EXPECT_EQ(hashed.size(), 2u);
}

TEST(IEnumerableExtension, RandomElementIsUniformAndAnEmptySourceFails) {
    // A fixed seed makes the draws, and so the counts below, the same on each run.
    Engine::Random::Seed(3);
    std::vector<int> values = {0, 1, 2, 3};
    std::vector<int> counts(4, 0);
    for (int i = 0; i < 4000; ++i) {
        // The values equal their own positions, so the drawn value serves directly as the index of
        // its counter.
        ++counts[static_cast<size_t>(IEnumerableExtension::GetRandomElement(values))];
    }
    for (int c : counts) {
        // 4000 draws over 4 values give 1000 each on average, with a standard deviation of about
        // 27. The band of 150 to either side tolerates chance but not a skewed choice.
        EXPECT_GT(c, 850);
        EXPECT_LT(c, 1150);
    }
    // Capturing starts before the failing call, since an empty source is both logged and thrown.
    Engine::LogCapture log;
    std::vector<int> empty;
    EXPECT_THROW(IEnumerableExtension::GetRandomElement(empty), std::out_of_range);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Couldn't get random element. Source IEnumerable is empty."));
}

// A hierarchy of its own below an engine class, deeper than one step.
class TBase : public Engine::Behaviour {
    ENGINE_TYPE(TBase, Engine::Behaviour)
};
class TChild : public TBase {
    ENGINE_TYPE(TChild, TBase)
};
class TGrandChild : public TChild {
    ENGINE_TYPE(TGrandChild, TChild)
};
class TSibling : public TBase {
    ENGINE_TYPE(TSibling, TBase)
};

TEST(TypeExtension, SameOrSubclassFollowsTheWholeChainOneWayOnly) {
    using Engine::TypeInfo;
    // The rows cover the same class, one and two steps up, and an engine class above TBase. The
    // false ones are a base asked about its descendant and branches that share only TBase.
    const struct {
        const TypeInfo& Descendant;
        const TypeInfo& Base;
        bool Expected;
    } cases[] = {
        {TChild::StaticType(), TChild::StaticType(), true},
        {TChild::StaticType(), TBase::StaticType(), true},
        {TGrandChild::StaticType(), TBase::StaticType(), true},
        {TGrandChild::StaticType(), Engine::Component::StaticType(), true},
        {TBase::StaticType(), TGrandChild::StaticType(), false},
        {TSibling::StaticType(), TChild::StaticType(), false},
        {TGrandChild::StaticType(), TSibling::StaticType(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TypeExtension::IsSameOrSubclassOf(c.Descendant, c.Base), c.Expected)
            << c.Descendant.FullName << " / " << c.Base.FullName;
    }
}

}  // namespace
