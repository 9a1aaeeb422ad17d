// AnimationCurve: keyed values with tangents, evaluated by cubic Hermite between keys.
#pragma once

#include <vector>

namespace Engine {

struct Keyframe {
    float Time = 0.0f;
    float Value = 0.0f;
    float InTangent = 0.0f;   // slope arriving at the key
    float OutTangent = 0.0f;  // slope leaving the key
    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

// What the curve does before its first and after its last key.
enum class CurveWrap {
    Clamp,   // hold the end value
    Linear,  // continue along the end key's tangent
    Loop,    // repeat the keyed span
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve LinearRamp(float t0, float v0, float t1, float v1);
    // Smooth S from (t0, v0) to (t1, v1), flat at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // Zero for a curve without keys.
    float Evaluate(float time) const;

    // Keeps the keys sorted by time.
    void AddKey(const Keyframe& key);
    const std::vector<Keyframe>& Keys() const { return _keys; }

    CurveWrap PreWrap = CurveWrap::Clamp;
    CurveWrap PostWrap = CurveWrap::Clamp;

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    std::vector<Keyframe> _keys;
};

}  // namespace Engine
