// AnimationClip: keyed translation, rotation and scale of a skeleton's nodes over time, and the
// local transform a node has at rest.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Engine {

// A node's transform relative to its parent.
struct NodeTransform {
    glm::vec3 Translation{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 Scale{1.0f};
};

enum class KeyInterpolation : uint8_t { Linear, Step };

// Keys in increasing time; before the first key the first value holds, after the last the last.
template <class T>
struct KeyTrack {
    std::vector<float> Times;
    std::vector<T> Values;
    KeyInterpolation Interpolation = KeyInterpolation::Linear;
    bool Empty() const { return Times.empty(); }
    T Sample(float time) const;
};

struct NodeChannels {
    int Node = 0;  // index into the skeleton's nodes
    KeyTrack<glm::vec3> Translation;
    KeyTrack<glm::quat> Rotation;
    KeyTrack<glm::vec3> Scale;
};

class AnimationClip {
public:
    std::string Name;
    float Length = 0.0f;  // seconds: the last key of any channel
    bool Looping = true;
    std::vector<NodeChannels> Channels;

    // Overwrites the keyed parts of `pose` (one entry per skeleton node) with their values at
    // `time`; what the clip does not key keeps its value.
    void Sample(float time, std::span<NodeTransform> pose) const;
};

}  // namespace Engine
