// Curve evaluation: Hermite segments, wrap modes at the ends.
#include "engine/core/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// Evaluates a curve over keys sorted by time. A time outside the keys is held, extended or folded
// back by the wrap mode; a binary search then finds the segment around it, which is blended as a
// cubic Hermite. The constructor sorts and AddKey inserts in place because the search needs that
// order, and keys with equal times stay in the order they were given.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.Time < b.Time; });
}

AnimationCurve AnimationCurve::LinearRamp(float t0, float v0, float t1, float v1) {
    // From (0, 10) to (2, 20) the slope is 5; two equal times give 0 instead of a division by
    // zero.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    // Only the inner tangents carry the slope. The outer ones are 0, so CurveWrap::Linear holds a
    // ramp's end values.
    return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

void AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::upper_bound(_keys.begin(), _keys.end(), key.Time,
                               [](float t, const Keyframe& k) { return t < k.Time; });
    _keys.insert(it, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) {
        return 0.0f;
    }
    const Keyframe& first = _keys.front();
    const Keyframe& last = _keys.back();
    if (_keys.size() == 1) {
        return first.Value;
    }
    const float span = last.Time - first.Time;
    if (time < first.Time) {
        switch (PreWrap) {
            case CurveWrap::Clamp:
                return first.Value;
            case CurveWrap::Linear:
                return first.Value + (time - first.Time) * first.InTangent;
            case CurveWrap::Loop:
                // With keys from 0 to 2, time -0.5 becomes 2 - 0.5 = 1.5.
                time = last.Time - std::fmod(first.Time - time, span);
                break;
        }
    } else if (time > last.Time) {
        switch (PostWrap) {
            case CurveWrap::Clamp:
                return last.Value;
            case CurveWrap::Linear:
                return last.Value + (time - last.Time) * last.OutTangent;
            case CurveWrap::Loop:
                // With keys from 1 to 3, time 6 becomes 1 + fmod(5, 2) = 2.
                time = first.Time + std::fmod(time - first.Time, span);
                break;
        }
    }
    // Finds the first key strictly later than time, so a time exactly on a key uses the segment
    // that starts there.
    auto hi = std::upper_bound(_keys.begin(), _keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.Time; });
    if (hi == _keys.end()) {
        return last.Value;
    }
    if (hi == _keys.begin()) {
        return first.Value;
    }
    const Keyframe& a = *(hi - 1);
    const Keyframe& b = *hi;
    const float dt = b.Time - a.Time;
    if (dt <= 0.0f) {
        return b.Value;
    }
    const float s = (time - a.Time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // At s = 0 only h00 is non-zero, at s = 1 only h01, so the curve meets both keys. An ease from
    // 0 to 10 has h01 = 0.15625 at s = 0.25, giving 1.5625.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt.
    return h00 * a.Value + h10 * dt * a.OutTangent + h01 * b.Value + h11 * dt * b.InTangent;
}

}  // namespace Engine
