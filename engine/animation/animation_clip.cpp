// Key sampling: a binary search for the surrounding keys, then lerp or slerp.
#include "engine/animation/animation_clip.h"

#include <algorithm>

namespace Engine {
namespace {

// Turns a time into a pose: AnimationClip::Sample walks the channels, KeyTrack::Sample finds the
// keys around the time, and the Mix overloads blend them by value type.
glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * t;
}
// Shortest way round; stays normalized.
glm::quat Mix(const glm::quat& a, const glm::quat& b, float t) {
    return glm::slerp(a, b, t);
}

}  // namespace

template <class T>
T KeyTrack<T>::Sample(float time) const {
    if (Times.empty()) {
        return T{};
    }
    // Finds the first key later than the time, so a time exactly on a key starts from that key.
    const auto next = std::upper_bound(Times.begin(), Times.end(), time);
    if (next == Times.begin()) {
        return Values.front();
    }
    if (next == Times.end()) {
        return Values.back();
    }
    const size_t i = static_cast<size_t>(next - Times.begin()) - 1;
    if (Interpolation == KeyInterpolation::Step) {
        return Values[i];
    }
    // With keys at 0, 1 and 3, time 2 gives i = 1, span 2 and t = 0.5.
    const float span = Times[i + 1] - Times[i];
    const float t = span > 0.0f ? (time - Times[i]) / span : 0.0f;
    return Mix(Values[i], Values[i + 1], t);
}

// The template's body is visible only here, so each value type used elsewhere needs a line like
// these.
template struct KeyTrack<glm::vec3>;
template struct KeyTrack<glm::quat>;

void AnimationClip::Sample(float time, std::span<NodeTransform> pose) const {
    for (const NodeChannels& channel : Channels) {
        // The negative test comes first because the cast would turn -1 into a huge index.
        if (channel.Node < 0 || static_cast<size_t>(channel.Node) >= pose.size()) {
            continue;
        }
        NodeTransform& node = pose[static_cast<size_t>(channel.Node)];
        if (!channel.Translation.Empty()) {
            node.Translation = channel.Translation.Sample(time);
        }
        if (!channel.Rotation.Empty()) {
            node.Rotation = channel.Rotation.Sample(time);
        }
        if (!channel.Scale.Empty()) {
            node.Scale = channel.Scale.Sample(time);
        }
    }
}

}  // namespace Engine
