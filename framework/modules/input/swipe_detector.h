// SwipeDetector: the three swipe rules of one press (horizontal, vertical and free), their
// state and their thresholds, fed with pointer positions by MInput.
#pragma once

#include <optional>

#include <glm/vec2.hpp>

namespace Brimlet::Modules::Input {

enum class SwipeDirection { None = 0, Right = 1, Left = 2, Up = 3, Down = 4 };

// Shares of the screen's width a swipe may leave untravelled: the first swipe of a run needs
// (1 - first) x width, each further one (1 - second) x width. A zero second vertical
// sensitivity asks for the full screen height instead.
struct SwipeSensitivities {
    float Horizontal = 0.7f;
    float Vertical = 0.7f;
    float Directional = 0.6f;
    float SecondHorizontal = 0.55f;
    float SecondVertical = 0.55f;
    float SecondDirectional = 0.5f;
};

// What one drag event completed; the horizontal, then the vertical, then the free swipe.
struct DetectedSwipes {
    SwipeDirection Horizontal = SwipeDirection::None;
    SwipeDirection Vertical = SwipeDirection::None;
    std::optional<glm::vec2> Free;  // unit direction of the travel
};

class SwipeDetector {
public:
    // Takes the thresholds and forgets the last drag position; the directions seen stay.
    void Configure(const SwipeSensitivities& sensitivities);

    // A press: every swipe starts from `p` with no swipe counted yet.
    void Start(glm::vec2 p);

    // The direction step of a drag event to `p` moving by `delta`: a swipe that turns restarts
    // from `turningPoint`, the pointer's position before this event.
    void Track(glm::vec2 p, glm::vec2 delta, glm::vec2 turningPoint);

    // The threshold step of the same event, on a screen of `screen` pixels.
    DetectedSwipes Detect(glm::vec2 p, glm::vec2 screen);

    // The per-frame rest test: an axis that moved less than `resetDistance` since `timeAgo`
    // restarts from `current`; the free swipe restarts when the last `movement`, weighted per
    // axis by `movementCoef`, is shorter than `resetDistance`.
    void TestRest(glm::vec2 current, glm::vec2 timeAgo, glm::vec2 movement, glm::vec2 movementCoef,
                  float resetDistance);

private:
    void ResetHorizontal(float x);
    void ResetVertical(float y);
    void ResetFree(glm::vec2 p);

    SwipeSensitivities _sensitivities;
    int _horizontalCount = 0;
    int _verticalCount = 0;
    int _freeCount = 0;
    glm::vec2 _start{0.0f};  // of the horizontal (x) and vertical (y) swipes
    glm::vec2 _freeStart{0.0f};
    SwipeDirection _horizontalDirection = SwipeDirection::None;
    SwipeDirection _verticalDirection = SwipeDirection::None;
    glm::vec2 _freeDirection{0.0f};
    glm::vec2 _previousDragPosition{0.0f};
};

}  // namespace Brimlet::Modules::Input
