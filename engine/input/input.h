// Input: the pointer and touch state of the current frame, fed by the platform layer or by tests.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int FingerId = 0;  // small and stable while the finger is down: 0 for the first, ...
    glm::vec2 Position{0.0f};
    glm::vec2 DeltaPosition{0.0f};  // since the previous frame
    TouchPhase Phase = TouchPhase::Began;
};

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

// Positions are screen pixels, origin lower left, y up. A touch or button that goes down and up
// within one frame is seen down in that frame and up in the next, so no press is lost.
class Input {
public:
    static int TouchCount();
    static Touch GetTouch(int index);
    // Off: one finger at a time; a finger that goes down while another is down is ignored.
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    // Whether the mouse is over the window (moved there since it last left).
    static bool MousePresent();
    static glm::vec2 MousePosition();
    static bool GetMouseButton(MouseButton button);
    static bool GetMouseButtonDown(MouseButton button);
    static bool GetMouseButtonUp(MouseButton button);
    static glm::vec2 MouseScrollDelta();
    // The back key (a phone's Back, Escape on a keyboard) went down this frame.
    static bool GetBackKeyDown();

    // Feeding. BeginFrame ends the previous frame's phases; call it before the new events.
    static void BeginFrame();
    static void FeedMouseMove(glm::vec2 position);
    static void FeedMouseButton(MouseButton button, bool down, glm::vec2 position);
    static void FeedMouseScroll(glm::vec2 delta);
    static void FeedMouseLeave();
    static void FeedBackKey();
    // `finger` is the device's id of the finger, any number.
    static void FeedTouchDown(int64_t finger, glm::vec2 position);
    static void FeedTouchMove(int64_t finger, glm::vec2 position);
    static void FeedTouchUp(int64_t finger, glm::vec2 position, bool canceled = false);
    // Forgets every pointer and turns multi-touch back on.
    static void Reset();
};

}  // namespace Engine
