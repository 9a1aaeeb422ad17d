// Subscriptions and bags: disposal, moves, clearing versus ending, and disposal from a dispose.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/reactive/signal.h"
#include "engine/reactive/subscription.h"
#include "engine/reactive/subscription_bag.h"
#include "tests/engine/reactive/reactive_test_support.h"

namespace {
using namespace Engine;
using ReactiveTest::CallLog;

TEST(SubscriptionTest, DisposesOnceWhetherByCallOrByDestruction) {
    int runs = 0;
    {
        // The lambda counts each run of the action, so a second disposal that ran it again would
        // show up as 2.
        Subscription s = Subscription::FromAction([&] { ++runs; });
        EXPECT_TRUE(s.Held());
        s.Dispose();
        EXPECT_FALSE(s.Held());
        // From here both this call and the end of the scope find the subscription empty, so
        // neither may run the action again.
        s.Dispose();
    }
    EXPECT_EQ(runs, 1);
    {
        Subscription s = Subscription::FromAction([&] { ++runs; });
    }
    // Nothing disposed the second subscription by hand, so its destructor alone takes the count
    // from 1 to 2.
    EXPECT_EQ(runs, 2);
}

TEST(SubscriptionTest, MoveTransfersOwnershipAndAssignmentDisposesWhatWasHeld) {
    CallLog log;
    Subscription a = Subscription::FromAction([&] { log.push_back("a"); });
    Subscription b = std::move(a);
    EXPECT_FALSE(a.Held());  // a moved-from subscription is empty
    // The move hands the action over without running it; only the new holder may trigger it.
    EXPECT_TRUE(log.empty());

    // Assigning over a held subscription runs the old action and keeps the new one pending. "c"
    // must not appear yet, which also shows that the moved-from temporary runs nothing when it is
    // destroyed.
    b = Subscription::FromAction([&] { log.push_back("c"); });
    EXPECT_EQ(log, CallLog{"a"});
    // Assigning an empty subscription ends the held one just as Dispose would.
    b = Subscription();
    EXPECT_EQ(log, (CallLog{"a", "c"}));
}

TEST(SubscriptionTest, EndsItsSignalSubscriptionAndOutlivesTheSignalSafely) {
    int live = 0;
    int calls = 0;
    // Declared outside the signal's scope so that it is still held after the signal has been
    // destroyed.
    Subscription kept;
    {
        Signal<> signal;
        // Each callback carries a counter tied to `live`, so `live` tells how many stored
        // callbacks still exist, independently of how often they are called.
        Subscription s = signal.Subscribe([&, c = ReactiveTest::LifeCounter(live)] { ++calls; });
        kept = signal.Subscribe([&, c = ReactiveTest::LifeCounter(live)] { ++calls; });
        EXPECT_EQ(signal.SubscriberCount(), 2u);
        s.Dispose();
        EXPECT_EQ(signal.SubscriberCount(), 1u);
        EXPECT_EQ(live, 1) << "a disposed subscriber's callback is released at once";
        // Only the callback behind `kept` is left, so one Execute gives one call.
        signal.Execute();
        EXPECT_EQ(calls, 1);
    }
    EXPECT_EQ(live, 0) << "the signal's end releases the remaining callbacks";
    // The signal is gone by now, so this must return without reaching for it. No expectation
    // follows because getting past the call is the result under test.
    kept.Dispose();
}

TEST(SubscriptionBagTest, ClearDisposesInOrderAndKeepsTheBagUsable) {
    CallLog log;
    SubscriptionBag bag;
    // The three members come in by different routes, a bare callable, += and AddTo, and all must
    // land in one list whose order Clear then follows.
    bag.Add([&] { log.push_back("1"); });
    bag += Subscription::FromAction([&] { log.push_back("2"); });
    Subscription::FromAction([&] { log.push_back("3"); }).AddTo(bag);
    EXPECT_EQ(bag.Count(), 3u);

    bag.Clear();
    EXPECT_EQ(log, (CallLog{"1", "2", "3"}));
    EXPECT_TRUE(bag.Empty());
    EXPECT_FALSE(bag.IsDisposed());

    bag.Add([&] { log.push_back("4"); });
    EXPECT_EQ(log.size(), 3u) << "a cleared bag holds new members";
    // The earlier entries stay in the log, so looking at the last one is enough to see that the
    // new member ran on the second Clear.
    bag.Clear();
    EXPECT_EQ(log.back(), "4");
}

TEST(SubscriptionBagTest, DisposeEndsTheBagSoLaterMembersAreDisposedAtOnce) {
    CallLog log;
    SubscriptionBag bag;
    bag.Add([&] { log.push_back("held"); });
    bag.Dispose();
    EXPECT_EQ(log, CallLog{"held"});
    EXPECT_TRUE(bag.IsDisposed());

    // An ended bag does not store the member: its action runs inside Add, so the log grows
    // straight away and the bag stays empty.
    bag.Add([&] { log.push_back("late"); });
    EXPECT_EQ(log, (CallLog{"held", "late"}));
    EXPECT_TRUE(bag.Empty());
}

TEST(SubscriptionBagTest, DestructionDisposesAndMoveTakesTheMembers) {
    CallLog log;
    {
        SubscriptionBag outer;
        {
            SubscriptionBag inner;
            inner.Add([&] { log.push_back("x"); });
            // `inner` dies at the next brace while `outer` lives on. If the move left the member
            // in `inner`, "x" would be logged there, too early.
            outer = std::move(inner);
        }
        EXPECT_TRUE(log.empty()) << "the moved-from bag had nothing left to dispose";
    }
    EXPECT_EQ(log, CallLog{"x"});
}

// A member's dispose acting on the bag that is being cleared.
TEST(SubscriptionBagTest, MemberDisposeMayAddToClearOrDestroyItsOwnBag) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture; the bag and the
        // log reach them as arguments.
        void (*act)(std::unique_ptr<SubscriptionBag>& bag, CallLog& log);
        // In every case "second" must still be logged once, whatever the first member did to the
        // bag during the pass.
        CallLog afterFirstClear;
        size_t membersLeft;  // in the bag after the first Clear, when it still exists
    };
    const Case cases[] = {
        {"adds a member",
         [](std::unique_ptr<SubscriptionBag>& bag, CallLog& log) {
             bag->Add([&log] { log.push_back("added"); });
         },
         {"first", "second"},
         1},
        {"clears the bag again",
         [](std::unique_ptr<SubscriptionBag>& bag, CallLog&) { bag->Clear(); },
         {"first", "second"},
         0},
        {"disposes the bag, then adds",
         [](std::unique_ptr<SubscriptionBag>& bag, CallLog& log) {
             bag->Dispose();
             bag->Add([&log] { log.push_back("added"); });
         },
         {"first", "added", "second"},  // added to an ended bag: disposed at once
         0},
        {"destroys the bag",
         [](std::unique_ptr<SubscriptionBag>& bag, CallLog&) { bag.reset(); },
         {"first", "second"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the bag and so destroyed after it: the "added" member left over in the
        // first case still runs in the bag's destructor and needs a living log.
        CallLog log;
        auto bag = std::make_unique<SubscriptionBag>();
        // The bag is captured by reference to its unique_ptr, which lets the action reset the very
        // pointer that owns the bag being cleared.
        bag->Add([&, act = c.act] {
            log.push_back("first");
            act(bag, log);
        });
        bag->Add([&] { log.push_back("second"); });
        SubscriptionBag* raw = bag.get();
        raw->Clear();
        EXPECT_EQ(log, c.afterFirstClear);
        // In the last case the bag was destroyed during its own Clear, leaving `bag` null and
        // `raw` dangling, so only `bag` may be consulted from here on.
        if (bag) {
            EXPECT_EQ(bag->Count(), c.membersLeft);
        }
    }
}

}  // namespace
