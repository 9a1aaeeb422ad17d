// Triggerable: setting, replacing and removing handlers on the object's pointer-event dispatcher.
#include "framework/modules/input/triggerable.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/pointer_event_data.h"
#include "engine/input/pointer_event_dispatcher.h"

namespace {
using namespace Engine;
using Brimlet::Modules::Input::Triggerable;
using Kind = PointerEventKind;

// Sets handlers through a Triggerable and checks what arrives as entries on the
// PointerEventDispatcher of the same object. Handlers made by Record write into the shared calls
// list, Fire sends one event straight through the dispatcher, and the tests compare the list and
// the entry kinds. Some entries are added to the dispatcher directly, to show how far clearing
// reaches. The last test uses an object with no dispatcher and expects errors.
class TriggerableTest : public ::testing::Test {
protected:
    // Declared first because members are initialised in this order: the runtime has to exist
    // before the object and its components are created.
    Runtime runtime;
    GameObject& object = GameObject::Create("building");
    PointerEventDispatcher& dispatcher = object.AddComponent<PointerEventDispatcher>();
    Triggerable& triggerable = object.AddComponent<Triggerable>();
    std::vector<std::string> calls;

    // The tag is captured by value, since the parameter is gone by the time the handler runs.
    // Cutting x to a whole number shows which Fire reached it: "first" fired at 7.0f appends
    // "first@7".
    Triggerable::Handler Record(std::string tag) {
        return [this, tag](PointerEventData& e) {
            calls.push_back(tag + "@" + std::to_string(static_cast<int>(e.Position.x)));
        };
    }
    void Fire(Kind kind, float x = 0.0f) {
        PointerEventData data;
        data.Position = {x, 0.0f};
        dispatcher.Execute(kind, data);
    }
};

TEST_F(TriggerableTest, HandlersOfOneKindRunInTheOrderTheyWereSet) {
    triggerable.SetTrigger(Kind::PointerClick, Record("first"));
    triggerable.SetTrigger(Kind::PointerClick, Record("second"));
    triggerable.SetTrigger(Kind::Drag, Record("drag"));
    Fire(Kind::PointerClick, 7.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first@7", "second@7"}));
    // One entry per SetTrigger call, so a kind set twice is listed twice rather than merged.
    EXPECT_EQ(dispatcher.EntryKinds(),
              (std::vector<Kind>{Kind::PointerClick, Kind::PointerClick, Kind::Drag}));
}

TEST_F(TriggerableTest, ReplaceLeavesExactlyOneEntryOfTheKindAndKeepsOthers) {
    triggerable.SetTrigger(Kind::BeginDrag, Record("old1"));
    triggerable.SetTrigger(Kind::EndDrag, Record("end"));
    triggerable.SetTrigger(Kind::BeginDrag, Record("old2"));
    triggerable.ReplaceTrigger(Kind::BeginDrag, Record("new"));
    Fire(Kind::BeginDrag, 1.0f);
    Fire(Kind::EndDrag, 2.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"new@1", "end@2"}));
    // Both old BeginDrag entries are gone and the new one is appended at the end, so EndDrag moves
    // from second place to first.
    EXPECT_EQ(dispatcher.EntryKinds(), (std::vector<Kind>{Kind::EndDrag, Kind::BeginDrag}));
}

TEST_F(TriggerableTest, RemovingAKindWithoutEntriesChangesNothing) {
    triggerable.SetTrigger(Kind::PointerEnter, Record("enter"));
    triggerable.RemoveTrigger(Kind::PointerExit);
    EXPECT_EQ(dispatcher.EntryKinds(), (std::vector<Kind>{Kind::PointerEnter}));
    triggerable.RemoveTrigger(Kind::PointerEnter);
    EXPECT_EQ(dispatcher.EntryCount(), 0u);
}

TEST_F(TriggerableTest, NullHandlersAddNoEntry) {
    triggerable.SetTrigger(Kind::PointerClick, Triggerable::Handler());
    // The cast picks the overload that takes a signal pointer; the line above covers the handler
    // overload.
    triggerable.SetTrigger(Kind::PointerClick, static_cast<Triggerable::PointerSignal*>(nullptr));
    EXPECT_EQ(dispatcher.EntryCount(), 0u);
}

TEST_F(TriggerableTest, ASignalHandlerIsFiredWithTheEventRecord) {
    Triggerable::PointerSignal signal;
    std::vector<int> ids;
    Subscription sub =
        signal.Subscribe([&](const PointerEventData& e) { ids.push_back(e.PointerId); });
    triggerable.SetTrigger(Kind::Drag, &signal);
    PointerEventData data;
    data.PointerId = 3;
    dispatcher.Execute(Kind::Drag, data);
    // Setting the same signal again must not leave the earlier entry behind, or id 4 would be
    // recorded twice.
    triggerable.ReplaceTrigger(Kind::Drag, &signal);
    data.PointerId = 4;
    dispatcher.Execute(Kind::Drag, data);
    EXPECT_EQ(ids, (std::vector<int>{3, 4}));
}

TEST_F(TriggerableTest, ResetRemovesEntriesFromElsewhereToo) {
    dispatcher.AddEntry(Kind::PointerDown, [this](BaseEventData&) { calls.push_back("editor"); });
    triggerable.SetTrigger(Kind::PointerUp, Record("up"));
    // The PointerDown entry never went through the triggerable, yet the reset clears it along with
    // the triggerable's own.
    triggerable.ResetTriggers();
    Fire(Kind::PointerDown);
    Fire(Kind::PointerUp);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(dispatcher.EntryCount(), 0u);
}

TEST_F(TriggerableTest, DestroyingTheTriggerableClearsTheWholeDispatcher) {
    dispatcher.AddEntry(Kind::PointerDown, [](BaseEventData&) {});
    triggerable.SetTrigger(Kind::PointerClick, Record("click"));
    Object::Destroy(&triggerable);
    // The destruction is checked only after a frame has run.
    runtime.Step();
    EXPECT_EQ(object.GetComponent<Triggerable>(), nullptr);
    EXPECT_EQ(dispatcher.EntryCount(), 0u);
}

TEST_F(TriggerableTest, ARecordThatIsNotAPointerEventIsABadCast) {
    // Setting a handler for this kind succeeds; the mismatch shows only on Execute, when a plain
    // BaseEventData has to become the PointerEventData the handler takes.
    triggerable.SetTrigger(Kind::Select, Record("select"));
    BaseEventData selection;
    EXPECT_THROW(dispatcher.Execute(Kind::Select, selection), std::bad_cast);
}

TEST_F(TriggerableTest, ADestroyedDispatcherIsLookedUpAgain) {
    triggerable.SetTrigger(Kind::PointerClick, Record("old"));
    Object::Destroy(&dispatcher);
    runtime.Step();
    auto& replacement = object.AddComponent<PointerEventDispatcher>();
    // The triggerable must find the replacement here instead of using the destroyed dispatcher.
    // "old" went with the first one, so only "new" is recorded.
    triggerable.SetTrigger(Kind::PointerClick, Record("new"));
    PointerEventData data;
    replacement.Execute(Kind::PointerClick, data);
    EXPECT_EQ(calls, (std::vector<std::string>{"new@0"}));
}

TEST(TriggerableWithoutDispatcher, EveryOperationFailsOnTheMissingDispatcher) {
    Runtime runtime;
    GameObject& object = GameObject::Create("bare");
    auto& triggerable = object.AddComponent<Triggerable>();
    EXPECT_THROW(triggerable.SetTrigger(Kind::PointerClick, [](PointerEventData&) {}),
                 std::logic_error);
    EXPECT_THROW(triggerable.RemoveTrigger(Kind::PointerClick), std::logic_error);
    EXPECT_THROW(triggerable.ResetTriggers(), std::logic_error);
    // Destroying it is still quiet.
    Object::Destroy(&triggerable);
    // Destroying a triggerable normally clears its dispatcher, so this frame checks that a missing
    // one raises nothing.
    runtime.Step();
}

}  // namespace
