// Sequence helpers and class relations.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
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
        if (v == 2) {
            list.push_back(4);
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));

    std::set<int> set = {5, 6};
    seen.clear();
    IEnumerableExtension::ForEach(set, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{5, 6}));
}

TEST(IEnumerableExtension, RandomElementIsUniformAndAnEmptySourceFails) {
    Engine::Random::Seed(3);
    std::vector<int> values = {0, 1, 2, 3};
    std::vector<int> counts(4, 0);
    for (int i = 0; i < 4000; ++i) {
        ++counts[static_cast<size_t>(IEnumerableExtension::GetRandomElement(values))];
    }
    for (int c : counts) {
        EXPECT_GT(c, 850);
        EXPECT_LT(c, 1150);
    }
    Engine::LogCapture log;
    std::vector<int> empty;
    EXPECT_THROW(IEnumerableExtension::GetRandomElement(empty), std::out_of_range);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Couldn't get random element. Source IEnumerable is empty."));
}

TEST(TypeExtension, SameOrSubclass) {
    using namespace Engine;
    EXPECT_TRUE(
        TypeExtension::IsSameOrSubclassOf(Behaviour::StaticType(), Component::StaticType()));
    EXPECT_TRUE(
        TypeExtension::IsSameOrSubclassOf(Behaviour::StaticType(), Behaviour::StaticType()));
    EXPECT_FALSE(
        TypeExtension::IsSameOrSubclassOf(Component::StaticType(), Behaviour::StaticType()));
}

}  // namespace
