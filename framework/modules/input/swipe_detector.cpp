// SwipeDetector: turns restart a swipe, thresholds complete it, rests restart it.
#include "framework/modules/input/swipe_detector.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace Brimlet::Modules::Input {
namespace {

using glm::vec2;

// Thresholds like (1 - 0.7) x width come out a hair above the round figure in floats.
constexpr float kPixelEpsilon = 1e-3f;

// Zero counts as positive, so a delta with no movement on an axis matches a positive free
// direction and differs from a negative one.
float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

}  // namespace

void SwipeDetector::Configure(const SwipeSensitivities& sensitivities) {
    _sensitivities = sensitivities;
    _previousDragPosition = vec2(0.0f);
}

// The directions and the last drag position carry over from the previous press; only counts and
// start points are renewed.
void SwipeDetector::Start(vec2 p) {
    _horizontalCount = 0;
    _verticalCount = 0;
    _freeCount = 0;
    _start = p;
    _freeStart = p;
}

void SwipeDetector::ResetHorizontal(float x) {
    _horizontalCount = 0;
    _horizontalDirection = SwipeDirection::None;
    _start.x = x;
}

void SwipeDetector::ResetVertical(float y) {
    _verticalCount = 0;
    _verticalDirection = SwipeDirection::None;
    _start.y = y;
}

// The zero direction makes the next Track skip its sign test and simply adopt that event's delta.
void SwipeDetector::ResetFree(vec2 p) {
    _freeCount = 0;
    _freeStart = p;
    _freeDirection = vec2(0.0f);
}

// Runs before Detect for the same event, so that after a turn the distance is measured from the
// turning point and not from the old start.
void SwipeDetector::Track(vec2 p, vec2 delta, vec2 turningPoint) {
    // None differs from both directions, so the first horizontal move after a reset restarts the
    // swipe too. An unchanged x restarts nothing.
    if ((p.x > _previousDragPosition.x && _horizontalDirection != SwipeDirection::Right) ||
        (p.x < _previousDragPosition.x && _horizontalDirection != SwipeDirection::Left)) {
        ResetHorizontal(turningPoint.x);
    }
    _horizontalDirection = delta.x > 0.0f ? SwipeDirection::Right : SwipeDirection::Left;

    if ((p.y > _previousDragPosition.y && _verticalDirection != SwipeDirection::Up) ||
        (p.y < _previousDragPosition.y && _verticalDirection != SwipeDirection::Down)) {
        ResetVertical(turningPoint.y);
    }
    _verticalDirection = delta.y > 0.0f ? SwipeDirection::Up : SwipeDirection::Down;
    _previousDragPosition = p;

    // A sign change on either axis is a turn: after (5, 3), a delta of (5, -1) restarts the free
    // swipe.
    if (_freeDirection != vec2(0.0f) &&
        (Sign(delta.x) != Sign(_freeDirection.x) || Sign(delta.y) != Sign(_freeDirection.y))) {
        ResetFree(turningPoint);
    }
    _freeDirection = delta;
}

// Every threshold is a share of the screen's width; only a zero second vertical sensitivity
// means the full height.
DetectedSwipes SwipeDetector::Detect(vec2 p, vec2 screen) {
    const float w = screen.x;
    DetectedSwipes detected;

    // On a 1920 pixel wide screen, sensitivities of 0.7 and 0.55 ask for 576 pixels first and 864
    // for each further swipe.
    const float horizontal = _horizontalCount == 0 ? (1.0f - _sensitivities.Horizontal) * w
                                                   : (1.0f - _sensitivities.SecondHorizontal) * w;
    if (std::abs(p.x - _start.x) >= horizontal - kPixelEpsilon) {
        detected.Horizontal = p.x > _start.x ? SwipeDirection::Right : SwipeDirection::Left;
        ++_horizontalCount;
        // Without moving the start, the travel already counted would count again towards the next
        // swipe.
        _start.x = p.x;
    }

    float vertical = (1.0f - _sensitivities.Vertical) * w;
    if (_verticalCount > 0) {
        vertical = _sensitivities.SecondVertical == 0.0f
                       ? screen.y
                       : (1.0f - _sensitivities.SecondVertical) * w;
    }
    if (std::abs(p.y - _start.y) >= vertical - kPixelEpsilon) {
        detected.Vertical = p.y > _start.y ? SwipeDirection::Up : SwipeDirection::Down;
        ++_verticalCount;
        _start.y = p.y;
    }

    const float free = _freeCount == 0 ? (1.0f - _sensitivities.Directional) * w
                                       : (1.0f - _sensitivities.SecondDirectional) * w;
    const vec2 travel = p - _freeStart;
    const float distance = glm::length(travel);
    // A sensitivity of 1 brings the threshold to zero, so the second test keeps a pointer that has
    // not moved from dividing by zero.
    if (distance >= free - kPixelEpsilon && distance > 0.0f) {
        detected.Free = travel / distance;
        ++_freeCount;
        _freeStart = p;
    }
    return detected;
}

void SwipeDetector::TestRest(vec2 current, vec2 timeAgo, vec2 movement, vec2 movementCoef,
                             float resetDistance) {
    if (std::abs(current.x - timeAgo.x) < resetDistance) {
        ResetHorizontal(current.x);
    }
    if (std::abs(current.y - timeAgo.y) < resetDistance) {
        ResetVertical(current.y);
    }
    // The movement per event drops to zero when the pointer rests, so a pause restarts the
    // free swipe as a slow drag does.
    const float x = movementCoef.x * movement.x;
    const float y = movementCoef.y * movement.y;
    // Squared lengths spare the root. With weights (0.6, 1) and a reset distance of 100, a
    // movement of (150, 40) gives 8100 + 1600 = 9700, below 10000, and restarts the swipe.
    if (x * x + y * y < resetDistance * resetDistance) {
        ResetFree(current);
    }
}

}  // namespace Brimlet::Modules::Input
