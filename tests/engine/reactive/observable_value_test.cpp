// Observable values: current value on subscribing, equal assignment, re-entrant sets, lifetimes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/reactive/observable_value.h"
#include "engine/reactive/subscription_bag.h"
#include "tests/engine/reactive/reactive_test_support.h"

namespace {
using namespace Engine;
using ReactiveTest::CallLog;

// Runs the same checks over many value types, then looks closely at plain int and string cells. A
// subscriber gets the current value as it subscribes and later ones as they are set, and the tests
// record these calls in order. The central part is a table of things a subscriber may do in the
// middle of a notification: set, subscribe, unsubscribe, even destroy the cell. The remaining
// tests cover who owns what: moved and replaced cells, views of a cell, and callbacks that must go
// when their cell goes.
enum class Shade { Red, Green, Blue };

// Each cell type with a start value and a different one.
template <class T>
struct Values;
// The general template has no body, so a type added to CellTypes without its own version here does
// not compile.
template <>
struct Values<int> {
    static int Start() { return 1; }
    static int Other() { return -7; }
};
template <>
struct Values<float> {
    static float Start() { return 0.5f; }
    static float Other() { return 0.25f; }
};
template <>
struct Values<double> {
    static double Start() { return 0.1; }
    static double Other() { return 0.2; }
};
template <>
struct Values<bool> {
    static bool Start() { return false; }
    static bool Other() { return true; }
};
template <>
struct Values<std::string> {
    static std::string Start() { return "a value too long for the small string buffer"; }
    static std::string Other() { return "b"; }
};
template <>
struct Values<glm::vec4> {  // a colour
    static glm::vec4 Start() { return {1, 0, 0, 1}; }
    // Differs from the start value in the last component alone, so a comparison that skips it
    // would miss the change. The vec3 pair does the same with z.
    static glm::vec4 Other() { return {1, 0, 0, 0.5f}; }
};
template <>
struct Values<glm::vec2> {
    // The same two numbers in swapped order, which a comparison by length or sum would take for
    // equal.
    static glm::vec2 Start() { return {3, 4}; }
    static glm::vec2 Other() { return {4, 3}; }
};
template <>
struct Values<glm::vec3> {
    static glm::vec3 Start() { return {0, 0, 0}; }
    static glm::vec3 Other() { return {0, 0, 1}; }
};
template <>
struct Values<Shade> {
    static Shade Start() { return Shade::Green; }
    static Shade Other() { return Shade::Blue; }
};

template <class T>
class ObservableValueTypedTest : public ::testing::Test {};
using CellTypes =
    ::testing::Types<int, float, double, bool, std::string, glm::vec4, glm::vec2, glm::vec3, Shade>;
TYPED_TEST_SUITE(ObservableValueTypedTest, CellTypes);

TYPED_TEST(ObservableValueTypedTest, DeliversCurrentThenChangesAndSkipsEqualAssignments) {
    using V = Values<TypeParam>;
    ObservableValue<TypeParam> cell(V::Start());
    std::vector<TypeParam> seen;
    // The returned subscription has to be kept: it is what holds the callback in place.
    Subscription s = cell.Subscribe([&](const TypeParam& v) { seen.push_back(v); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0] == V::Start());

    cell = V::Start();
    // The operator and SetValue are two ways to the same assignment, so both are tried.
    cell.SetValue(V::Start());
    EXPECT_EQ(seen.size(), 1u) << "an equal value notifies nobody";

    cell = V::Other();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1] == V::Other());
    EXPECT_TRUE(cell.Value() == V::Other());

    cell.ForceNotify();
    cell.SetValueAndForceNotify(V::Other());
    // Two seen so far plus one for each forced call, though the value did not change in either.
    EXPECT_EQ(seen.size(), 4u) << "forced notifications ignore equality";
}

TEST(ObservableValueTest, NotifiesSubscribersInOrderAndStopsAfterDispose) {
    // Starts as int's default 0, which is why the log opens with a0 and b0.
    ObservableValue<int> cell;
    // Listening works through a const reference, so a cell can be shown to others without letting
    // them set it.
    const ObservableValue<int>& readOnly = cell;
    CallLog log;
    Subscription a = cell.Subscribe([&](int v) { log.push_back("a" + std::to_string(v)); });
    Subscription b = readOnly.Subscribe([&](int v) { log.push_back("b" + std::to_string(v)); });
    cell = 1;
    a.Dispose();
    cell = 2;
    EXPECT_EQ(log, (CallLog{"a0", "b0", "a1", "b1", "b2"}));
    EXPECT_EQ(cell.SubscriberCount(), 1u);
}

// Subscribers A, B, C are in place (each got 0); the value goes to 1, and B acts once during
// that notification; then the value goes to 2.
struct ReentrantValue {
    // Held by pointer so that an action can destroy the cell while it is notifying.
    std::unique_ptr<ObservableValue<int>> cell = std::make_unique<ObservableValue<int>>(0);
    CallLog log;
    Subscription a, b, c, d;
    SubscriptionBag bag;
    bool acted = false;

    Subscription Logger(const std::string& name) {
        // The callback keeps this, so the scene must stay where it is while subscriptions exist.
        return cell->Subscribe([this, name](int v) { log.push_back(name + std::to_string(v)); });
    }
    // Subscribes A, B and C in that order, so that at B's turn one subscriber has been served and
    // one is still waiting. The action runs at that point.
    void Run(const std::function<void(ReentrantValue&)>& actionInB) {
        a = Logger("A");
        b = cell->Subscribe([this, actionInB](int v) {
            log.push_back("B" + std::to_string(v));
            // Acts just once. Forcing a notification calls B again with 1, and without the flag
            // that would go on without end.
            if (v == 1 && !acted) {
                acted = true;
                actionInB(*this);
            }
        });
        c = Logger("C");
        // Drops the three deliveries of 0 made on subscribing, so the expected logs start with the
        // change to 1.
        log.clear();
        *cell = 1;
        // The action may have destroyed the cell, in which case there is nothing left to set.
        if (cell) {
            *cell = 2;
        }
    }
};

TEST(ObservableValueTest, ChangesMadeInsideANotificationNeverDeliverAStaleValue) {
    struct Case {
        const char* name;
        std::function<void(ReentrantValue&)> action;
        CallLog expected;
    };
    // A notification started inside another runs to its end, and the outer one then stops. With 5
    // set from B, everybody gets 5 and the outer round does not go on to give C the 1. A newcomer
    // gets its value on subscribing and is not served a second time by the round in progress.
    const Case cases[] = {
        {"nothing", [](ReentrantValue&) {}, {"A1", "B1", "C1", "A2", "B2", "C2"}},
        {"subscribe: the newcomer gets the current value only",
         [](ReentrantValue& s) { s.d = s.Logger("D"); },
         {"A1", "B1", "D1", "C1", "A2", "B2", "C2", "D2"}},
        {"set a new value: everybody gets it, and C never sees the older one",
         [](ReentrantValue& s) { *s.cell = 5; },
         {"A1", "B1", "A5", "B5", "C5", "A2", "B2", "C2"}},
        {"set an equal value: nothing happens",
         [](ReentrantValue& s) { *s.cell = 1; },
         {"A1", "B1", "C1", "A2", "B2", "C2"}},
        {"force a notification: as a new value",
         [](ReentrantValue& s) { s.cell->ForceNotify(); },
         {"A1", "B1", "A1", "B1", "C1", "A2", "B2", "C2"}},
        {"subscribe, then set: the newcomer gets both in order",
         [](ReentrantValue& s) {
             s.d = s.Logger("D");
             *s.cell = 5;
         },
         {"A1", "B1", "D1", "A5", "B5", "C5", "D5", "A2", "B2", "C2", "D2"}},
        {"unsubscribe itself",
         [](ReentrantValue& s) { s.b.Dispose(); },
         {"A1", "B1", "C1", "A2", "C2"}},
        {"unsubscribe a later one",
         [](ReentrantValue& s) { s.c.Dispose(); },
         {"A1", "B1", "A2", "B2"}},
        {"clear the bag holding everybody",
         [](ReentrantValue& s) {
             // The bag takes over the subscriptions, and clearing it ends all three, B's own
             // included, while B's callback is still running. C is gone before its turn.
             s.bag.Add(std::move(s.a));
             s.bag.Add(std::move(s.b));
             s.bag.Add(std::move(s.c));
             s.bag.Clear();
         },
         {"A1", "B1"}},
        {"destroy the value", [](ReentrantValue& s) { s.cell.reset(); }, {"A1", "B1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case, as an action may leave the cell destroyed or subscribers
        // missing.
        ReentrantValue scene;
        scene.Run(c.action);
        EXPECT_EQ(scene.log, c.expected);
    }
}

TEST(ObservableValueTest, SubscriberSettingTheValueOnItsFirstDeliveryIsNotifiedAgain) {
    ObservableValue<int> cell(0);
    CallLog log;
    Subscription watcher = cell.Subscribe([&](int v) { log.push_back("w" + std::to_string(v)); });
    Subscription setter = cell.Subscribe([&](int v) {
        log.push_back("s" + std::to_string(v));
        if (v == 0) {
            // Runs while Subscribe is still delivering the first value. The setter is already
            // registered by then, so the new round reaches it too, after the watcher. The check
            // for 0 ends the recursion.
            cell = 3;
        }
    });
    EXPECT_EQ(log, (CallLog{"w0", "s0", "w3", "s3"}));
    EXPECT_EQ(cell.Value(), 3);
}

TEST(ObservableValueTest, MoveCarriesSubscribersAndTheViewFollowsTheMovedCell) {
    ObservableValue<std::string> source("x");
    Observable<std::string> view = source.AsObservable();
    CallLog log;
    Subscription s = source.Subscribe([&](const std::string& v) { log.push_back(v); });

    // The subscribers move along with the value, and s stays valid without subscribing again.
    ObservableValue<std::string> moved = std::move(source);
    moved = "y";
    EXPECT_EQ(log, (CallLog{"x", "y"}));

    Subscription fromView =
        view.Subscribe([&](const std::string& v) { log.push_back("view:" + v); });
    // The view was taken from source, yet it delivers the moved cell's current value: it is tied
    // to the shared state and not to the variable.
    EXPECT_EQ(log.back(), "view:y");
    EXPECT_EQ(moved.SubscriberCount(), 2u);
}

TEST(ObservableValueTest, AssigningAnotherCellDropsTheOldSubscribers) {
    ObservableValue<int> target(1);
    int calls = 0;
    Subscription s = target.Subscribe([&](int) { ++calls; });
    // Takes over the other cell whole, its empty list of subscribers included. This differs from
    // assigning a plain int, which would notify s.
    target = ObservableValue<int>(2);
    EXPECT_EQ(target.Value(), 2);
    EXPECT_EQ(calls, 1) << "replacing the cell is not a change of its value";
    EXPECT_EQ(target.SubscriberCount(), 0u);
    // The old subscription object still exists, but it no longer belongs to this cell and stays
    // silent.
    target = 3;
    EXPECT_EQ(calls, 1);
}

TEST(ObservableValueTest, CallbacksAreReleasedWithTheCellAndViewsOutliveIt) {
    int live = 0;
    auto cell = std::make_unique<ObservableValue<int>>(4);
    Observable<int> view = cell->AsObservable();
    // The callback owns a counter that shows in live, so the test can see when the callback itself
    // is destroyed.
    Subscription s = cell->Subscribe([c = ReactiveTest::LifeCounter(live)](int) {});
    EXPECT_EQ(live, 1);
    cell.reset();
    // The subscription s is still in scope, so holding one does not keep the callback or what it
    // captured alive past the cell.
    EXPECT_EQ(live, 0);
    int calls = 0;
    // Subscribing through a view whose cell is gone is allowed: it gives back an empty
    // subscription and does not call the callback.
    EXPECT_FALSE(view.Subscribe([&](int) { ++calls; }).Held());
    EXPECT_EQ(calls, 0);
}

}  // namespace
