// Input state and its per-frame phases.
#include "engine/input/input.h"

#include <algorithm>
#include <vector>

namespace Engine {
namespace {

// Holds the pointer state in one static State, which the Feed functions write and the getters
// read. BeginFrame has to run before a frame's feeds: it drops touches that have ended, clears the
// one-frame flags and delivers releases held back from the frame before. Holding a release back is
// how a press and release fed together still show up in two successive frames. Touches are looked
// up by device id while they are live, but readers see the small FingerId instead.
struct TouchState {
    Touch Public;
    int64_t Device = 0;
    bool EndPending = false;  // went up in the frame it went down
    bool CancelPending = false;
    glm::vec2 EndPosition{0.0f};
};

struct ButtonState {
    bool Held = false;
    bool Down = false;
    bool Up = false;
    // The release came in the same frame as the press; Held stays true until the next BeginFrame
    // reports Up.
    bool UpPending = false;
};

struct State {
    std::vector<TouchState> Touches;
    bool MultiTouch = true;
    bool MousePresent = false;
    glm::vec2 Mouse{0.0f};
    glm::vec2 Scroll{0.0f};
    bool BackDown = false;
    ButtonState Buttons[3];
};

State& S() {
    static State state;
    return state;
}

// The result points into the Touches vector, so it must not be kept across a push_back or an
// erase.
TouchState* Find(int64_t device) {
    for (TouchState& t : S().Touches) {
        // Ended touches stay listed until the next BeginFrame; skipping them lets the same device
        // id start a new touch in the meantime.
        if (t.Device == device && t.Public.Phase != TouchPhase::Ended &&
            t.Public.Phase != TouchPhase::Canceled) {
            return &t;
        }
    }
    return nullptr;
}

// Gives the lowest id no listed touch holds: with 0 and 2 taken, 1. A touch that ended this frame
// still blocks its id.
int FreeFingerId() {
    for (int id = 0;; ++id) {
        const bool used =
            std::any_of(S().Touches.begin(), S().Touches.end(),
                        [id](const TouchState& t) { return t.Public.FingerId == id; });
        if (!used) {
            return id;
        }
    }
}

ButtonState& Button(MouseButton b) {
    return S().Buttons[static_cast<int>(b)];
}

}  // namespace

int Input::TouchCount() {
    return static_cast<int>(S().Touches.size());
}

Touch Input::GetTouch(int index) {
    // at() throws std::out_of_range for a bad index; a negative one turns into a huge size_t and
    // throws too.
    return S().Touches.at(static_cast<size_t>(index)).Public;
}

bool Input::MultiTouchEnabled() {
    return S().MultiTouch;
}

void Input::SetMultiTouchEnabled(bool enabled) {
    State& s = S();
    s.MultiTouch = enabled;
    if (enabled) {
        return;
    }
    // Keep the first finger; the others end now as cancelled.
    bool first = true;
    for (TouchState& t : s.Touches) {
        if (t.Public.Phase == TouchPhase::Ended || t.Public.Phase == TouchPhase::Canceled) {
            continue;
        }
        if (first) {
            first = false;
            continue;
        }
        // The touch stays listed, so the cancellation can be read until the next BeginFrame
        // removes it.
        t.Public.Phase = TouchPhase::Canceled;
    }
}

bool Input::MousePresent() {
    return S().MousePresent;
}
glm::vec2 Input::MousePosition() {
    return S().Mouse;
}
bool Input::GetMouseButton(MouseButton b) {
    return Button(b).Held;
}
bool Input::GetMouseButtonDown(MouseButton b) {
    return Button(b).Down;
}
bool Input::GetMouseButtonUp(MouseButton b) {
    return Button(b).Up;
}
glm::vec2 Input::MouseScrollDelta() {
    return S().Scroll;
}

void Input::BeginFrame() {
    State& s = S();
    s.BackDown = false;
    // Erasing comes before the loop below, so a touch that the loop ends remains visible for this
    // whole frame.
    std::erase_if(s.Touches, [](const TouchState& t) {
        return t.Public.Phase == TouchPhase::Ended || t.Public.Phase == TouchPhase::Canceled;
    });
    for (TouchState& t : s.Touches) {
        t.Public.DeltaPosition = glm::vec2(0.0f);
        if (t.EndPending) {
            // The movement is taken before Position is overwritten: last at (10, 10) and released
            // at (14, 10) gives (4, 0).
            t.Public.DeltaPosition = t.EndPosition - t.Public.Position;
            t.Public.Position = t.EndPosition;
            t.Public.Phase = t.CancelPending ? TouchPhase::Canceled : TouchPhase::Ended;
            t.EndPending = false;
        } else {
            // Began becomes Stationary here too; a move fed later in the frame raises it to Moved.
            t.Public.Phase = TouchPhase::Stationary;
        }
    }
    for (ButtonState& b : s.Buttons) {
        b.Down = false;
        b.Up = false;
        if (b.UpPending) {
            b.Held = false;
            b.Up = true;
            b.UpPending = false;
        }
    }
    s.Scroll = glm::vec2(0.0f);
}

void Input::FeedMouseMove(glm::vec2 position) {
    S().Mouse = position;
    S().MousePresent = true;
}

void Input::FeedMouseButton(MouseButton button, bool down, glm::vec2 position) {
    FeedMouseMove(position);
    ButtonState& b = Button(button);
    // A second press in the same frame withdraws the pending release, so down, up, down ends held.
    // A release without a known press matches no branch and is ignored.
    if (down) {
        b.Held = true;
        b.Down = true;
        b.UpPending = false;
    } else if (b.Down) {
        b.UpPending = true;
    } else if (b.Held) {
        b.Held = false;
        b.Up = true;
    }
}

void Input::FeedMouseScroll(glm::vec2 delta) {
    // Adds up, since several wheel events may arrive between two BeginFrame calls.
    S().Scroll += delta;
}

void Input::FeedMouseLeave() {
    S().MousePresent = false;
}

void Input::FeedTouchDown(int64_t finger, glm::vec2 position) {
    State& s = S();
    if (Find(finger) != nullptr) {
        return;
    }
    const bool anyDown = std::any_of(s.Touches.begin(), s.Touches.end(), [](const TouchState& t) {
        return t.Public.Phase != TouchPhase::Ended && t.Public.Phase != TouchPhase::Canceled;
    });
    if (!s.MultiTouch && anyDown) {
        return;  // its moves and release find no touch and are dropped too
    }
    TouchState t;
    t.Device = finger;
    t.Public.FingerId = FreeFingerId();
    t.Public.Position = position;
    t.Public.Phase = TouchPhase::Began;
    s.Touches.push_back(t);
}

void Input::FeedTouchMove(int64_t finger, glm::vec2 position) {
    TouchState* t = Find(finger);
    if (t == nullptr || t->EndPending) {
        return;
    }
    // Deltas accumulate over the frame: moves from (0, 0) to (3, 0) and then (5, 0) give (5, 0).
    t->Public.DeltaPosition += position - t->Public.Position;
    t->Public.Position = position;
    // A touch that is still Began keeps that phase, otherwise a move in the same frame would hide
    // the press from readers.
    if (t->Public.Phase == TouchPhase::Stationary) {
        t->Public.Phase = TouchPhase::Moved;
    }
}

void Input::FeedTouchUp(int64_t finger, glm::vec2 position, bool canceled) {
    TouchState* t = Find(finger);
    if (t == nullptr || t->EndPending) {
        return;
    }
    // Ending the touch now would overwrite Began before anyone read it, so the release is stored
    // for BeginFrame to apply.
    if (t->Public.Phase == TouchPhase::Began) {
        t->EndPending = true;
        t->CancelPending = canceled;
        t->EndPosition = position;
        return;
    }
    t->Public.DeltaPosition += position - t->Public.Position;
    t->Public.Position = position;
    t->Public.Phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
}

bool Input::GetBackKeyDown() {
    return S().BackDown;
}

void Input::FeedBackKey() {
    S().BackDown = true;
}

void Input::Reset() {
    S() = State{};
}

}  // namespace Engine
