// Stream operators: filtering, mapping, skipping, taking, distinct values, merging, completion.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/reactive/observable.h"
#include "engine/reactive/observable_value.h"
#include "engine/reactive/signal.h"
#include "engine/reactive/subscription_bag.h"

namespace {
using namespace Engine;

// What one subscription received. Completions are counted rather than flagged, so a stream that
// completes twice fails the tests that expect 1.
struct Recorded {
    std::vector<int> values;
    int completions = 0;
};

// Both callbacks write through a reference to out, so the record has to outlive the subscription.
// The tests declare the record first for that reason.
Subscription Record(const Observable<int>& stream, Recorded& out) {
    return stream.Subscribe([&out](int v) { out.values.push_back(v); },
                            [&out] { ++out.completions; });
}

TEST(StreamOperatorsTest, OperatorsOverASignal) {
    struct Case {
        const char* name;
        // Builds the pipeline under test on top of a given stream, so each row can be run against
        // a fresh signal.
        std::function<Observable<int>(Observable<int>)> pipe;
        std::vector<int> input;
        std::vector<int> expected;
        bool completes;
    };
    const Case cases[] = {
        {"Where",
         [](Observable<int> s) { return s.Where([](int v) { return v % 2 == 0; }); },
         {1, 2, 3, 4, 6},
         {2, 4, 6},
         false},
        {"Select",
         [](Observable<int> s) { return s.Select([](int v) { return v * 10; }); },
         {1, 2},
         {10, 20},
         false},
        {"Skip", [](Observable<int> s) { return s.Skip(2); }, {1, 2, 3, 4}, {3, 4}, false},
        {"Skip more than come", [](Observable<int> s) { return s.Skip(5); }, {1, 2}, {}, false},
        {"Take", [](Observable<int> s) { return s.Take(2); }, {1, 2, 3}, {1, 2}, true},
        {"Take nothing", [](Observable<int> s) { return s.Take(0); }, {1}, {}, true},
        {"First", [](Observable<int> s) { return s.First(); }, {7, 8}, {7}, true},
        {"First matching",
         [](Observable<int> s) { return s.First([](int v) { return v > 3; }); },
         {1, 5, 9},
         {5},
         true},
        {"First matching, none comes",
         [](Observable<int> s) { return s.First([](int v) { return v > 100; }); },
         {1, 5},
         {},
         false},
        {"DistinctUntilChanged",
         [](Observable<int> s) { return s.DistinctUntilChanged(); },
         {1, 1, 2, 2, 2, 1, 3},
         {1, 2, 1, 3},
         false},
        {"Skip then Take",
         [](Observable<int> s) { return s.Skip(1).Take(2); },
         {1, 2, 3, 4},
         {2, 3},
         true},
        {"completion passes through Where, Select, Skip and DistinctUntilChanged",
         [](Observable<int> s) {
             // For inputs 1, 2, 3, 4: Take passes 1, 2, 3 and completes, Where drops 2, Select
             // turns 1 and 3 into 2 and 4, and Skip drops the 2, leaving 4. The completion starts
             // at Take and has to travel through the four operators after it.
             return s.Take(3)
                 .Where([](int v) { return v != 2; })
                 .Select([](int v) { return v + 1; })
                 .Skip(1)
                 .DistinctUntilChanged();
         },
         {1, 2, 3, 4},
         {4},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Signal<int> source;
        Recorded out;
        Subscription s = Record(c.pipe(source.AsObservable()), out);
        for (int v : c.input) {
            source.Execute(v);
        }
        EXPECT_EQ(out.values, c.expected);
        EXPECT_EQ(out.completions, c.completes ? 1 : 0);
        // Checked before the Dispose below, so a count of zero can come only from the completion
        // itself.
        if (c.completes) {
            EXPECT_EQ(source.SubscriberCount(), 0u) << "a completed stream lets go of its source";
        }
        // Ends the streams that did not complete. For those that did, it also shows that disposing
        // after completion does no harm.
        s.Dispose();
        EXPECT_EQ(source.SubscriberCount(), 0u);
    }
}

TEST(StreamOperatorsTest, SelectMayChangeTheType) {
    Signal<int> source;
    std::vector<std::string> seen;
    // The lambda's return type decides the element type of the new stream: ints go in, strings
    // come out, and 2 becomes "**".
    Subscription s = source.AsObservable()
                         .Select([](int v) { return std::string(static_cast<size_t>(v), '*'); })
                         .Subscribe([&](const std::string& v) { seen.push_back(v); });
    source.Execute(2);
    source.Execute(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"**", ""}));
}

TEST(StreamOperatorsTest, EachSubscriptionCountsOnItsOwn) {
    Signal<int> source;
    // This describes the pipeline without consuming anything from the source; the number of values
    // still to skip belongs to a subscription, not to this object.
    Observable<int> skipped = source.AsObservable().Skip(1);
    Recorded first;
    Recorded second;
    Subscription a = Record(skipped, first);
    source.Execute(1);
    // Joins after 1 has been fired, so its own skip uses up 2 and it records just 3. A count
    // shared with the first subscription would have let 2 through.
    Subscription b = Record(skipped, second);
    source.Execute(2);
    source.Execute(3);
    EXPECT_EQ(first.values, (std::vector<int>{2, 3}));
    EXPECT_EQ(second.values, (std::vector<int>{3}));
}

TEST(StreamOperatorsTest, OverAValueTheCurrentValueCountsAndSkipIgnoresIt) {
    ObservableValue<int> cell(5);
    Recorded firstBig;
    // The cell delivers its current 5 during the Subscribe call. The condition holds at once, so
    // the stream completes before Subscribe has returned, and the source must still be let go.
    Subscription a = Record(cell.AsObservable().First([](int v) { return v >= 5; }), firstBig);
    EXPECT_EQ(firstBig.values, std::vector<int>{5});
    EXPECT_EQ(firstBig.completions, 1);
    EXPECT_EQ(cell.SubscriberCount(), 0u) << "satisfied while subscribing: released at once";

    Recorded changesOnly;
    // The current value counts as the first one, so Skip(1) drops the 5 and leaves the later
    // notifications.
    Subscription b = Record(cell.AsObservable().Skip(1), changesOnly);
    Recorded distinct;
    Subscription c = Record(cell.AsObservable().DistinctUntilChanged(), distinct);
    cell = 6;
    // Notifies again without a change of value. The skipping stream records 6 twice, while
    // DistinctUntilChanged suppresses the repeat.
    cell.ForceNotify();
    cell = 7;
    EXPECT_EQ(changesOnly.values, (std::vector<int>{6, 6, 7}));
    EXPECT_EQ(distinct.values, (std::vector<int>{5, 6, 7}));
}

TEST(StreamOperatorsTest, DisposingFromInsideTheFirstValueIsSafe) {
    Signal<int> source;
    SubscriptionBag bag;
    std::vector<int> seen;
    source.AsObservable()
        .Where([](int v) { return v > 0; })
        .First()
        .Subscribe([&](int v) {
            seen.push_back(v);
            // The bag holds the subscription whose callback is running, so this ends the stream
            // from within, while First is still handling the same value. The 0 never gets here
            // because Where rejects it, and the 5 comes after the end.
            bag.Clear();
        })
        .AddTo(bag);
    source.Execute(0);
    source.Execute(4);
    source.Execute(5);
    EXPECT_EQ(seen, std::vector<int>{4});
    EXPECT_EQ(source.SubscriberCount(), 0u);
}

TEST(StreamOperatorsTest, MergeInterleavesAndCompletesWhenAllSourcesHave) {
    Signal<int> left;
    Signal<int> right;
    Recorded out;
    // The left side may give two values and the right side one; the merge completes when both have
    // used up their share.
    Subscription s = Record(Merge(left.AsObservable().Take(2), right.AsObservable().Take(1)), out);
    left.Execute(1);
    // This finishes the right side, but the left still has one value to give, so no completion is
    // expected yet.
    right.Execute(10);
    EXPECT_EQ(out.completions, 0);
    right.Execute(11);
    // The left side's second value is delivered, and then the merged stream completes. The 11
    // before it and the 3 after it come from sides that have already finished, so neither is
    // recorded.
    left.Execute(2);
    left.Execute(3);
    EXPECT_EQ(out.values, (std::vector<int>{1, 10, 2}));
    EXPECT_EQ(out.completions, 1);
}

TEST(StreamOperatorsTest, FirstOfAMergeReleasesEverySource) {
    Signal<> continueClicked;
    Signal<> restartClicked;
    std::vector<std::string> clicks;
    Subscription s =
        Merge(continueClicked.AsObservable().Select([](Unit) { return std::string("continue"); }),
              restartClicked.AsObservable().Select([](Unit) { return std::string("restart"); }))
            .First()
            .Subscribe([&](const std::string& which) { clicks.push_back(which); });
    // The first click completes the merged stream, which must also release the button that was
    // never clicked; the second Execute then finds no subscriber.
    restartClicked.Execute();
    continueClicked.Execute();
    EXPECT_EQ(clicks, std::vector<std::string>{"restart"});
    EXPECT_EQ(continueClicked.SubscriberCount(), 0u);
    EXPECT_EQ(restartClicked.SubscriberCount(), 0u);
}

TEST(StreamOperatorsTest, DisposingAMergeReleasesEverySourceAndEmptyMergeCompletes) {
    Signal<int> a;
    ObservableValue<int> b(3);
    Recorded out;
    Subscription s = Record(Merge(a.AsObservable(), b.AsObservable()), out);
    // The value-backed source contributes its current 3 on subscribing, while the plain signal has
    // nothing to give until it fires.
    EXPECT_EQ(out.values, std::vector<int>{3});
    s.Dispose();
    EXPECT_EQ(a.SubscriberCount(), 0u);
    EXPECT_EQ(b.SubscriberCount(), 0u);

    Recorded none;
    // With no sources there is nothing to wait for, so completion arrives while subscribing.
    Subscription e = Record(Merge(std::vector<Observable<int>>{}), none);
    EXPECT_EQ(none.completions, 1);
}

TEST(StreamOperatorsTest, DefaultStreamNeverDeliversAndMissingCallbacksAreAllowed) {
    // A default-constructed stream has no source. Subscribing is allowed, but the Subscription
    // holds nothing and the callback must not run.
    Observable<int> never;
    EXPECT_FALSE(never.Subscribe([](int) { FAIL(); }).Held());
    Signal<int> source;
    // Null callbacks are accepted for both values and completion. Take still counts the value and
    // releases the source after it.
    Subscription s = source.AsObservable().Take(1).Subscribe(nullptr, nullptr);
    source.Execute(1);
    EXPECT_EQ(source.SubscriberCount(), 0u);
}

}  // namespace
