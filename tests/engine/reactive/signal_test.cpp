// Signals: order, the later-subscriber rule, re-entrant changes during a firing, lifetimes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/reactive/signal.h"
#include "engine/reactive/subscription_bag.h"
#include "tests/engine/reactive/reactive_test_support.h"

namespace {
using namespace Engine;
using ReactiveTest::CallLog;

// The expected log has both entries for payload 1 before those for payload 2, so one firing
// reaches all its subscribers before Execute returns. The callbacks take the int by reference and
// by value, and both forms must be accepted.
TEST(SignalTest, NotifiesSubscribersInSubscriptionOrderWithThePayload) {
    Signal<int, std::string> signal;
    CallLog log;
    Subscription a = signal.Subscribe(
        [&](const int& n, const std::string& s) { log.push_back("a" + std::to_string(n) + s); });
    Subscription b = signal.Subscribe(
        [&](int n, const std::string& s) { log.push_back("b" + std::to_string(n) + s); });
    signal.Execute(1, "x");
    signal.Execute(2, "y");
    EXPECT_EQ(log, (CallLog{"a1x", "b1x", "a2y", "b2y"}));
}

TEST(SignalTest, LaterSubscriberSeesOnlyLaterFirings) {
    Signal<> signal;
    const Signal<>& readOnly = signal;  // what an owner hands out
    int early = 0;
    int late = 0;
    // Firing with no subscribers is allowed and is not stored for later. Of the three firings, the
    // early subscriber gets the second and third, and the late one gets the third.
    signal.Execute();
    Subscription a = readOnly.Subscribe([&] { ++early; });
    signal.Execute();
    Subscription b = readOnly.Subscribe([&] { ++late; });
    signal.Execute();
    EXPECT_EQ(early, 2);
    EXPECT_EQ(late, 1);
}

// Three subscribers A, B, C; during the first firing B does something once. Two firings, 1 then 2.
struct ReentrantSignal {
    // Held by pointer so that an action can destroy the signal in the middle of a firing.
    std::unique_ptr<Signal<int>> signal = std::make_unique<Signal<int>>();
    CallLog log;
    // Kept as members so that an action can dispose any of them from inside B. The slot d stays
    // empty unless an action subscribes a newcomer.
    Subscription a, b, c, d;
    SubscriptionBag bag;
    // Limits the action to one run. It is set before the action starts, because an action that
    // fires the signal enters B again; with the flag still false, Execute(9) would recurse without
    // end.
    bool acted = false;

    // The name is copied into the callback, but the scene is captured by address, so the scene
    // must stay where it is while the subscription lives. The caller has to store the returned
    // Subscription.
    Subscription Logger(const std::string& name) {
        return signal->Subscribe([this, name](int v) { log.push_back(name + std::to_string(v)); });
    }
    // Subscribes A, B and C in that order, then fires 1 and 2. B logs before it acts, so B1
    // appears in the log even when the action ends B's own subscription or the whole signal.
    void Run(const std::function<void(ReentrantSignal&)>& actionInB) {
        a = Logger("A");
        b = signal->Subscribe([this, actionInB](int v) {
            log.push_back("B" + std::to_string(v));
            if (!acted) {
                acted = true;
                actionInB(*this);
            }
        });
        c = Logger("C");
        signal->Execute(1);
        // The action may have reset the pointer during the first firing, in which case there is
        // nothing left to fire.
        if (signal) {
            signal->Execute(2);
        }
    }
};

TEST(SignalTest, ChangesMadeInsideAFiringFollowTheRules) {
    struct Case {
        const char* name;
        std::function<void(ReentrantSignal&)> action;
        CallLog expected;
    };
    const Case cases[] = {
        {"nothing", [](ReentrantSignal&) {}, {"A1", "B1", "C1", "A2", "B2", "C2"}},
        {"subscribe: the newcomer misses the firing in flight",
         [](ReentrantSignal& s) { s.d = s.Logger("D"); },
         {"A1", "B1", "C1", "A2", "B2", "C2", "D2"}},
        {"unsubscribe itself",
         [](ReentrantSignal& s) { s.b.Dispose(); },
         {"A1", "B1", "C1", "A2", "C2"}},
        {"unsubscribe a later one: it is skipped at once",
         [](ReentrantSignal& s) { s.c.Dispose(); },
         {"A1", "B1", "A2", "B2"}},
        {"unsubscribe an earlier one",
         [](ReentrantSignal& s) { s.a.Dispose(); },
         {"A1", "B1", "C1", "B2", "C2"}},
        {"fire again: the nested firing completes, then the outer one goes on",
         [](ReentrantSignal& s) { s.signal->Execute(9); },
         {"A1", "B1", "A9", "B9", "C9", "C1", "A2", "B2", "C2"}},
        {"subscribe, then fire again: the newcomer gets the nested firing",
         [](ReentrantSignal& s) {
             // D joins during firing 1 and so misses it, but firing 9 starts after D has
             // subscribed. D therefore logs D9 and D2 and never D1, while C still gets its
             // outstanding C1 once the nested firing is done.
             s.d = s.Logger("D");
             s.signal->Execute(9);
         },
         {"A1", "B1", "A9", "B9", "C9", "D9", "C1", "A2", "B2", "C2", "D2"}},
        {"clear the bag holding everybody",
         [](ReentrantSignal& s) {
             // Moving the subscriptions hands their ownership to the bag without ending them;
             // Clear is what ends them. A and B have already logged by then, C is skipped, and the
             // second firing reaches nobody, which leaves A1, B1.
             s.bag.Add(std::move(s.a));
             s.bag.Add(std::move(s.b));
             s.bag.Add(std::move(s.c));
             s.bag.Clear();
         },
         {"A1", "B1"}},
        {"destroy the signal", [](ReentrantSignal& s) { s.signal.reset(); }, {"A1", "B1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene per case resets the log, the acted flag and the subscriptions.
        ReentrantSignal scene;
        scene.Run(c.action);
        EXPECT_EQ(scene.log, c.expected);
    }
}

TEST(SignalTest, ThrowingSubscriberLeavesTheSignalUsable) {
    Signal<> signal;
    int calls = 0;
    Subscription thrower = signal.Subscribe([] { throw std::runtime_error("boom"); });
    Subscription counter = signal.Subscribe([&] { ++calls; });
    // The exception passes through Execute to the caller. The thrower was subscribed first, so the
    // counter is not reached in this firing, and the later total of 1 comes from the second
    // Execute alone.
    EXPECT_THROW(signal.Execute(), std::runtime_error);
    thrower.Dispose();
    signal.Execute();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(signal.SubscriberCount(), 1u);
}

TEST(SignalTest, CallbacksAreReleasedOnDisposeAndWithTheSignal) {
    int live = 0;
    auto signal = std::make_unique<Signal<>>();
    // Temporary copies of the capture made while subscribing raise the count and lower it again
    // when they die. What remains is one per stored callback, hence 2 after both subscriptions.
    Subscription first = signal->Subscribe([c = ReactiveTest::LifeCounter(live)] {});
    Subscription second = signal->Subscribe([c = ReactiveTest::LifeCounter(live)] {});
    EXPECT_EQ(live, 2);
    first.Dispose();
    EXPECT_EQ(live, 1);
    // The signal's end must release the second callback even though its Subscription object is
    // still held.
    signal.reset();
    EXPECT_EQ(live, 0);
    second.Dispose();  // its signal has gone: nothing to do, nothing to break
}

TEST(SignalTest, ReleasingACallbackThatEndsAnotherSubscriptionIsSafe) {
    // Releasing one callback disposes another subscription of the same signal.
    Signal<> signal;
    int calls = 0;
    auto other = std::make_shared<Subscription>(signal.Subscribe([&] { ++calls; }));
    struct DisposeOnDestroy {
        std::shared_ptr<Subscription> target;
        DisposeOnDestroy(std::shared_ptr<Subscription> t) : target(std::move(t)) {}
        DisposeOnDestroy(const DisposeOnDestroy&) = default;
        ~DisposeOnDestroy() {
            // The holder is copied while the callback is being stored, and those short-lived
            // copies are destroyed too. Acting just for the last owner keeps them from ending the
            // other subscription early, which the count of 2 below confirms.
            if (target && target.use_count() == 1) {
                target->Dispose();
            }
        }
    };
    // Moving the pointer in leaves the callback as the sole owner of the other subscription, so
    // releasing this callback is what ends it.
    Subscription owner = signal.Subscribe([holder = DisposeOnDestroy(std::move(other))] {});
    EXPECT_EQ(signal.SubscriberCount(), 2u);
    // Disposal is nested here: removing this entry destroys its callback, whose capture then
    // removes a second entry from the same signal. The count must drop from 2 to 0 without the
    // first removal being upset.
    owner.Dispose();
    EXPECT_EQ(signal.SubscriberCount(), 0u);
    signal.Execute();
    EXPECT_EQ(calls, 0);
}

TEST(SignalTest, MovedSignalKeepsItsSubscribers) {
    Signal<int> source;
    int sum = 0;
    Subscription s = source.Subscribe([&](int v) { sum += v; });
    Signal<int> moved = std::move(source);
    moved.Execute(5);
    EXPECT_EQ(sum, 5);
    // The subscription was made on the source, yet it must find its entry in the signal that now
    // holds it.
    s.Dispose();
    EXPECT_EQ(moved.SubscriberCount(), 0u);
}

TEST(SignalTest, ObservableViewSubscribesAndOutlivesTheSignal) {
    auto signal = std::make_unique<Signal<int>>();
    Observable<int> view = signal->AsObservable();
    CallLog log;
    Subscription s = view.Subscribe([&](int v) { log.push_back(std::to_string(v)); });
    signal->Execute(3);
    EXPECT_EQ(log, CallLog{"3"});

    Signal<> plain;
    int units = 0;
    // A signal without a payload becomes a stream of Unit, so the callback takes one argument
    // although Execute takes none.
    Subscription u = plain.AsObservable().Subscribe([&](Unit) { ++units; });
    plain.Execute();
    EXPECT_EQ(units, 1);

    signal.reset();
    // The view does not keep the signal alive. Subscribing once the signal has gone gives back a
    // Subscription that holds nothing.
    EXPECT_FALSE(view.Subscribe([](int) {}).Held());
}

}  // namespace
