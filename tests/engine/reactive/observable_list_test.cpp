// Observable lists: contents after each change and the events reported for it, in order.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/reactive/observable_list.h"
#include "engine/reactive/subscription_bag.h"
#include "tests/engine/reactive/reactive_test_support.h"

namespace {
using namespace Engine;
using ReactiveTest::CallLog;

// Subscribes to every event of `list` and writes them to `log` as text.
void Watch(ObservableList<std::string>& list, CallLog& log, SubscriptionBag& bag) {
    // AddTo hands each subscription to the bag, so watching lasts as long as the bag does. The
    // callbacks hold the log by reference, which is why the tests declare the log before the bag:
    // locals are destroyed in reverse order.
    list.ObserveAdd()
        .Subscribe([&log](const ListItemEvent<std::string>& e) {
            log.push_back("add " + std::to_string(e.Index) + " " + e.Value);
        })
        .AddTo(bag);
    list.ObserveRemove()
        .Subscribe([&log](const ListItemEvent<std::string>& e) {
            log.push_back("remove " + std::to_string(e.Index) + " " + e.Value);
        })
        .AddTo(bag);
    list.ObserveReset().Subscribe([&log](Unit) { log.push_back("reset"); }).AddTo(bag);
    list.ObserveCountChanged()
        .Subscribe([&log](size_t n) { log.push_back("count " + std::to_string(n)); })
        .AddTo(bag);
}

// Copies through begin and end, so the iterators are checked along with the contents.
std::vector<std::string> Contents(const ObservableList<std::string>& list) {
    return {list.begin(), list.end()};
}

// Each case applies one change to a fresh list of a, b, c and compares both the contents and the
// log. The item event comes first and the count after it, so whoever hears the new count has
// already been told what changed.
TEST(ObservableListTest, EachChangeReportsWhatAndWhereThenTheCount) {
    struct Case {
        const char* name;
        std::function<void(ObservableList<std::string>&)> change;
        std::vector<std::string> contents;
        CallLog events;
    };
    // Indices in the events are those of the item at the change: an added one where it now stands,
    // a removed one where it stood. Removing a missing value reports nothing at all.
    const Case cases[] = {
        {"Add appends", [](auto& l) { l.Add("d"); }, {"a", "b", "c", "d"}, {"add 3 d", "count 4"}},
        {"Insert at the front",
         [](auto& l) { l.Insert(0, "z"); },
         {"z", "a", "b", "c"},
         {"add 0 z", "count 4"}},
        {"Insert at the end",
         [](auto& l) { l.Insert(3, "z"); },
         {"a", "b", "c", "z"},
         {"add 3 z", "count 4"}},
        {"Remove by value",
         [](auto& l) { EXPECT_TRUE(l.Remove("b")); },
         {"a", "c"},
         {"remove 1 b", "count 2"}},
        {"Remove a missing value",
         [](auto& l) { EXPECT_FALSE(l.Remove("q")); },
         {"a", "b", "c"},
         {}},
        {"RemoveAt the last",
         [](auto& l) { l.RemoveAt(2); },
         {"a", "b"},
         {"remove 2 c", "count 2"}},
        {"Clear", [](auto& l) { l.Clear(); }, {}, {"reset", "count 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObservableList<std::string> list{"a", "b", "c"};
        CallLog log;
        SubscriptionBag bag;
        // Watching starts after the list is filled, so the first three items are not logged.
        // Subscribing to the count does not deliver the current one either, or each log would
        // begin with "count 3".
        Watch(list, log, bag);
        c.change(list);
        EXPECT_EQ(Contents(list), c.contents);
        EXPECT_EQ(log, c.events);
    }
}

TEST(ObservableListTest, ClearOfAnEmptyListStillReportsAReset) {
    ObservableList<std::string> list;
    CallLog log;
    SubscriptionBag bag;
    Watch(list, log, bag);
    list.Clear();
    // No count event here, since the count was 0 and stays 0; the reset is reported regardless.
    EXPECT_EQ(log, CallLog{"reset"});
}

TEST(ObservableListTest, OutOfRangeIndicesThrowAndChangeNothing) {
    ObservableList<std::string> list{"a"};
    CallLog log;
    SubscriptionBag bag;
    Watch(list, log, bag);
    // Index 1 would still be valid for Insert, meaning the end of a list of one. RemoveAt and At
    // need an existing item, so for them 1 is already too far.
    EXPECT_THROW(list.Insert(2, "x"), std::out_of_range);
    EXPECT_THROW(list.RemoveAt(1), std::out_of_range);
    EXPECT_THROW((void)list.At(1), std::out_of_range);
    EXPECT_EQ(Contents(list), std::vector<std::string>{"a"});
    // The range is checked before anything changes, so no event goes out for a failed call.
    EXPECT_TRUE(log.empty());
}

TEST(ObservableListTest, LookupsAndIndexing) {
    ObservableList<int> list{4, 5, 4};
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_EQ(list[1], 5);
    EXPECT_EQ(list.IndexOf(4), 0u);
    // A missing value gives the count, one past the last index, rather than an error. Compare with
    // the count before using the result as an index.
    EXPECT_EQ(list.IndexOf(9), 3u);
    EXPECT_TRUE(list.Contains(5));
    EXPECT_TRUE(list.Remove(4));
    EXPECT_EQ(list.Items(), (std::vector<int>{5, 4})) << "Remove takes the first equal element";
}

TEST(ObservableListTest, SubscriberMayChangeTheListFromInsideAnEvent) {
    // Every addition of a negative number is undone by a subscriber.
    ObservableList<int> list;
    std::vector<size_t> counts;
    SubscriptionBag bag;
    list.ObserveAdd()
        .Subscribe([&](const ListItemEvent<int>& e) {
            if (e.Value < 0) {
                // The index in the event is still right at this point because nothing else has
                // changed the list since the addition.
                list.RemoveAt(e.Index);
            }
        })
        .AddTo(bag);
    list.ObserveCountChanged().Subscribe([&](size_t n) { counts.push_back(n); }).AddTo(bag);
    list.Add(1);
    list.Add(-1);
    list.Add(2);
    EXPECT_EQ(list.Items(), (std::vector<int>{1, 2}));
    // The removal's count goes out inside the addition, before the addition's own.
    EXPECT_EQ(counts, (std::vector<size_t>{1, 1, 1, 2}));
}

}  // namespace
