// Pointer events on scene objects: hit testing through the camera and the order of events.
#include "engine/input/event_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/pointer_event_data.h"
#include "engine/input/pointer_event_dispatcher.h"
#include "engine/physics/collider_2d_shapes.h"
#include "engine/physics/physics_2d_raycaster.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"

namespace {
using namespace Engine;
using Kind = PointerEventKind;

// 200 x 200 pixels, 20 per world unit, world origin at pixel (100, 100). Objects A at (-2, 0)
// and B at (2, 0), circles of radius 0.5 (10 pixels).
class EventSystemTest : public ::testing::Test {
protected:
    // Sets up the camera with its raycaster first, then the event system, then the two targets.
    // The order matters to QuittingWithAPressHeldSendsNoRelease, which needs an object older than
    // the event system and uses the camera for it.
    void SetUp() override {
        Input::Reset();
        Screen::Set(200, 200);
        GameObject& cam = GameObject::Create("camera");
        camera = &cam;
        cam.GetTransform().SetLocalPosition({0.0f, 0.0f, -20.0f});
        // Size 5 is half the visible height: 10 world units over 200 pixels give the 20 pixels per
        // unit that Px assumes. Changing this or the screen size means changing Px too.
        cam.AddComponent<Camera>().SetOrthographicSize(5.0f);
        cam.AddComponent<Physics2DRaycaster>();
        events = &GameObject::Create("events").AddComponent<EventSystem>();
        a = &Target("A", {-2.0f, 0.0f});
        b = &Target("B", {2.0f, 0.0f});
    }
    // Input and Screen are static and outlive the fixture, so both are reset for whichever test
    // runs next in the same process.
    void TearDown() override {
        Input::Reset();
        Screen::Set(540, 960);
    }

    // Makes a hittable object whose events are logged under its name. The collider is what the
    // pointer hits and the dispatcher added by Record is what receives, so an object needs both
    // unless a parent supplies the dispatcher.
    GameObject& Target(const std::string& name, glm::vec2 at, Transform* parent = nullptr) {
        GameObject& go = GameObject::Create(name, parent);
        go.GetTransform().SetLocalPosition({at, 0.0f});
        go.AddComponent<CircleCollider2D>().SetRadius(0.5f);
        Record(go);
        return go;
    }
    void Record(GameObject& go) {
        auto& dispatcher = go.AddComponent<PointerEventDispatcher>();
        // Walks the enum by number, which relies on the kinds being contiguous from 0 with EndDrag
        // last. A kind placed after EndDrag would go unlogged.
        for (int k = 0; k <= static_cast<int>(Kind::EndDrag); ++k) {
            const auto kind = static_cast<Kind>(k);
            // The kind and name are captured by value because the lambda runs long after this loop
            // and the local variables are gone.
            dispatcher.AddEntry(kind, [this, kind, name = go.Name()](BaseEventData& e) {
                log.push_back(name + "." + ToString(kind));
                // Copies the whole event so that a test can look at its fields once the frame is
                // over. The next event of any object overwrites it. Casting to a reference throws
                // std::bad_cast if the event is not a pointer event.
                last = dynamic_cast<PointerEventData&>(e);
            });
        }
    }
    // One frame: new input, then the frame runs.
    void Frame(const std::function<void()>& feed = {}) {
        // Must come before the feed. BeginFrame ages the touches already known, so a touch fed
        // ahead of it would no longer be in its Began phase when the frame runs.
        Input::BeginFrame();
        if (feed) {
            feed();
        }
        // The handlers run inside this call and fill the log, so a test checks Take after Frame
        // returns. Without a feed the pointers simply keep their state.
        runtime.Step();
    }
    // World point to screen pixel with y up, the inverse of what the camera does in hit testing:
    // (-2, 0) becomes (60, 100).
    static glm::vec2 Px(float worldX, float worldY) {
        return {100.0f + worldX * 20.0f, 100.0f + worldY * 20.0f};
    }
    // Hands over the log and leaves it empty, so each expectation covers just the events since the
    // previous Take.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    Runtime runtime;
    GameObject* camera = nullptr;
    EventSystem* events = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    std::vector<std::string> log;
    PointerEventData last;
};

TEST_F(EventSystemTest, AFingerDraggedFromOneObjectToAnotherGivesTheExactSequence) {
    Frame([] { Input::FeedTouchDown(5, Px(-2.0f, 0.0f)); });
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.PointerEnter", "A.PointerDown",
                                                "A.InitializePotentialDrag"}));
    // Under the drag threshold (10 pixels): nothing yet.
    Frame([] { Input::FeedTouchMove(5, Px(-2.0f, 0.0f) + glm::vec2(6.0f, 0.0f)); });
    // The finger is also still on A, 6 pixels from the centre of a circle with a radius of 10, so
    // there is no exit either.
    EXPECT_TRUE(Take().empty());
    // Off A and past the threshold: A is left, then the drag begins and moves.
    Frame([] { Input::FeedTouchMove(5, Px(-1.0f, 0.0f)); });
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.PointerExit", "A.BeginDrag", "A.Drag"}));
    EXPECT_EQ(last.PressPosition, Px(-2.0f, 0.0f));
    // Delta counts from the previous frame, not from the press: the finger went from x 66 to 80,
    // which is 14, though it is now 20 pixels from where it was pressed.
    EXPECT_EQ(last.Delta, glm::vec2(14.0f, 0.0f));
    EXPECT_EQ(last.PointerId, 0);
    EXPECT_TRUE(last.Dragging);
    Frame([] { Input::FeedTouchMove(5, Px(2.0f, 0.1f)); });
    // Hovering follows the finger to B, while the drag stays with A, where the press began.
    EXPECT_EQ(Take(), (std::vector<std::string>{"B.PointerEnter", "A.Drag"}));
    EXPECT_EQ(last.Position, Px(2.0f, 0.1f));
    EXPECT_EQ(last.Delta, glm::vec2(60.0f, 2.0f));
    // Standing still: no drag event.
    Frame();
    EXPECT_TRUE(Take().empty());
    Frame([] { Input::FeedTouchUp(5, Px(2.0f, 0.1f)); });
    // A gets no click because it was dragged. Drop goes to the object under the finger and comes
    // before A's EndDrag, so a drop handler runs while the drag is still open. B is left last,
    // since a lifted finger hovers over nothing.
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"A.PointerUp", "B.Drop", "A.EndDrag", "B.PointerExit"}));
    Frame();
    EXPECT_TRUE(Take().empty());
}

TEST_F(EventSystemTest, PressAndReleaseOnOneObjectClicksUnlessADragRanInBetween) {
    Frame([] { Input::FeedTouchDown(1, Px(2.0f, 0.0f)); });
    // Moves about 4.2 pixels, below the threshold and inside B, so the press can still become a
    // click.
    Frame([] { Input::FeedTouchMove(1, Px(2.0f, 0.0f) + glm::vec2(3.0f, 3.0f)); });
    Frame([] { Input::FeedTouchUp(1, Px(2.0f, 0.0f) + glm::vec2(3.0f, 3.0f)); });
    EXPECT_EQ(Take(), (std::vector<std::string>{"B.PointerEnter", "B.PointerDown",
                                                "B.InitializePotentialDrag", "B.PointerUp",
                                                "B.PointerClick", "B.PointerExit"}));
    // Out and back in: dragged, so released without a click.
    Frame([] { Input::FeedTouchDown(1, Px(2.0f, 0.0f)); });
    // 40 pixels up: off B and past the threshold, so the exit comes first and the drag starts in
    // the same frame.
    Frame([] { Input::FeedTouchMove(1, Px(2.0f, 2.0f)); });
    Frame([] { Input::FeedTouchMove(1, Px(2.0f, 0.0f)); });
    Frame([] { Input::FeedTouchUp(1, Px(2.0f, 0.0f)); });
    // B is both the dragged object and the one under the finger at the release, so it receives its
    // own Drop.
    EXPECT_EQ(Take(), (std::vector<std::string>{
                          "B.PointerEnter", "B.PointerDown", "B.InitializePotentialDrag",
                          "B.PointerExit", "B.BeginDrag", "B.Drag", "B.PointerEnter", "B.Drag",
                          "B.PointerUp", "B.Drop", "B.EndDrag", "B.PointerExit"}));
}

TEST_F(EventSystemTest, ATapInsideOneFrameStillPressesAndClicks) {
    Frame([] {
        Input::FeedTouchDown(1, Px(-2.0f, 0.0f));
        Input::FeedTouchUp(1, Px(-2.0f, 0.0f));
    });
    // The release is held back for a frame, otherwise the press would be lost. The next frame
    // delivers it without any new input.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.PointerEnter", "A.PointerDown",
                                                "A.InitializePotentialDrag"}));
    Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.PointerUp", "A.PointerClick", "A.PointerExit"}));
}

TEST_F(EventSystemTest, TheMouseHoversWithoutPressingAndStaysOverAfterARelease) {
    Frame([] { Input::FeedMouseMove(Px(-2.0f, 0.2f)); });
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.PointerEnter"}));
    // The mouse has fixed negative ids, -1 for the left button and -2 for the right, which keeps
    // them apart from finger ids counting up from 0.
    EXPECT_TRUE(events->IsPointerOverGameObject(-1));
    Frame([] { Input::FeedMouseButton(MouseButton::Left, true, Px(-2.0f, 0.2f)); });
    Frame([] { Input::FeedMouseButton(MouseButton::Left, false, Px(-2.0f, 0.2f)); });
    // No PointerExit after the release, unlike a touch: the mouse is still there and goes on
    // hovering.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.PointerDown", "A.InitializePotentialDrag",
                                                "A.PointerUp", "A.PointerClick"}));
    EXPECT_EQ(last.PointerId, -1);
    EXPECT_EQ(last.Button, PointerButton::Left);
    // The world origin lies 40 pixels from the centres of both A and B, so the mouse is over
    // nothing.
    Frame([] { Input::FeedMouseMove(Px(0.0f, 0.0f)); });
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.PointerExit"}));
    EXPECT_FALSE(events->IsPointerOverGameObject(-1));
    // The right button presses with its own id.
    Frame([] { Input::FeedMouseButton(MouseButton::Right, true, Px(2.0f, 0.0f)); });
    EXPECT_EQ(Take(), (std::vector<std::string>{"B.PointerEnter", "B.PointerDown",
                                                "B.InitializePotentialDrag"}));
    EXPECT_EQ(last.PointerId, -2);
    EXPECT_EQ(last.Button, PointerButton::Right);
}

TEST_F(EventSystemTest, TwoFingersPressTwoObjectsAtOnce) {
    Frame([] {
        Input::FeedTouchDown(11, Px(-2.0f, 0.0f));
        Input::FeedTouchDown(12, Px(2.0f, 0.0f));
    });
    // The fingers are handled one after the other in the order they went down: A's whole sequence
    // comes before B's.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.PointerEnter", "A.PointerDown",
                                                "A.InitializePotentialDrag", "B.PointerEnter",
                                                "B.PointerDown", "B.InitializePotentialDrag"}));
    Frame([] { Input::FeedTouchUp(12, Px(2.0f, 0.0f)); });
    EXPECT_EQ(Take(), (std::vector<std::string>{"B.PointerUp", "B.PointerClick", "B.PointerExit"}));
    // Finger 12 was second and so has id 1. The first finger is still held on A and hears nothing
    // of this release.
    EXPECT_EQ(last.PointerId, 1);
}

TEST_F(EventSystemTest, PressesGoToTheNearestEnabledDispatcherUpTheParents) {
    GameObject& parent = GameObject::Create("P");
    // The parent has a dispatcher but no collider and the child a collider but no dispatcher, so
    // the hit on the child has to climb to reach P.
    Record(parent);
    GameObject& child = GameObject::Create("child", &parent.GetTransform());
    child.GetTransform().SetLocalPosition({0.0f, 3.0f, 0.0f});
    child.AddComponent<BoxCollider2D>().SetSize({1.0f, 1.0f});
    Frame([] { Input::FeedTouchDown(1, Px(0.0f, 3.0f)); });
    // Every dispatcher of the chain is entered; the press goes to the nearest.
    EXPECT_EQ(Take(), (std::vector<std::string>{"P.PointerEnter", "P.PointerDown",
                                                "P.InitializePotentialDrag"}));
    Frame([] { Input::FeedTouchUp(1, Px(0.0f, 3.0f)); });
    // Empties the log of the release, which is not the subject here.
    Take();
    // B has no parent, so with its dispatcher off the climb finds no receiver and the hit on its
    // collider stays silent.
    b->GetComponent<PointerEventDispatcher>()->SetEnabled(false);
    Frame([] { Input::FeedTouchDown(2, Px(2.0f, 0.0f)); });
    EXPECT_TRUE(Take().empty());
}

TEST_F(EventSystemTest, TheTopmostHitWinsBySortingOrder) {
    GameObject& over = Target("Over", {2.2f, 0.0f});
    over.AddComponent<SpriteRenderer>().SetSortingOrder(5);
    b->AddComponent<SpriteRenderer>().SetSortingOrder(1);
    // The point lies 0.1 units from both centres and both objects stand at z 0, so the sorting
    // order has to decide: 5 beats 1. B, underneath, is not even entered.
    Frame([] { Input::FeedTouchDown(1, Px(2.1f, 0.0f)); });
    EXPECT_EQ(Take(), (std::vector<std::string>{"Over.PointerEnter", "Over.PointerDown",
                                                "Over.InitializePotentialDrag"}));
}

TEST_F(EventSystemTest, ADestroyedObjectUnderThePointerIsSimplyForgotten) {
    Frame([] { Input::FeedTouchDown(1, Px(-2.0f, 0.0f)); });
    Take();
    Object::Destroy(a);
    // The destruction is carried out in this frame, and A gets neither a release nor an exit. The
    // pointer a must not be used from here on.
    Frame();
    Frame([] { Input::FeedTouchMove(1, Px(2.0f, 0.0f)); });
    Frame([] { Input::FeedTouchUp(1, Px(2.0f, 0.0f)); });
    // The press began on A, so B is only hovered: no PointerUp, click or Drop reaches it.
    EXPECT_EQ(Take(), (std::vector<std::string>{"B.PointerEnter", "B.PointerExit"}));
}

TEST_F(EventSystemTest, DisablingTheSystemEndsPressesAndHovers) {
    Frame([] { Input::FeedTouchDown(1, Px(-2.0f, 0.0f)); });
    // 20 pixels up leaves A and starts a drag, so the disabling below has both a press and a drag
    // to end.
    Frame([] { Input::FeedTouchMove(1, Px(-2.0f, 1.0f)); });
    Take();
    events->SetEnabled(false);
    // Sent from within SetEnabled, as no frame has run since. There is no PointerExit because the
    // finger had already left A, and no Drop.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.PointerUp", "A.EndDrag"}));
    Frame([] { Input::FeedTouchUp(1, Px(-2.0f, 0.0f)); });
    EXPECT_TRUE(Take().empty());
}

// At exit the scene goes down in no particular order: a release sent then would reach handlers
// whose collaborators may already be gone (a finger held on the map crashed the game's quit).
TEST_F(EventSystemTest, QuittingWithAPressHeldSendsNoRelease) {
    // Made before the event system, so it is still there when the event system goes.
    camera->AddComponent<CircleCollider2D>().SetRadius(0.5f);
    Record(*camera);
    // Hits the camera's own collider at the origin; A and B are 2 units away.
    Frame([] { Input::FeedTouchDown(1, Px(0.0f, 0.0f)); });
    Frame([] { Input::FeedTouchMove(1, Px(0.0f, 1.0f)); });
    // Proves that the press really landed. Without this, the empty log after the shutdown would
    // prove nothing.
    ASSERT_FALSE(Take().empty());
    runtime.Shutdown();
    EXPECT_TRUE(Take().empty());
}

}  // namespace
