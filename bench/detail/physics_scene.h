// The physics bench's scene, described once and built twice: by bare Bullet and by the engine.
#pragma once

#include <array>
#include <cmath>

#include <glm/vec3.hpp>

namespace Bench {

inline constexpr int kCharacters = 100;
inline constexpr int kRagdolls = 10;
inline constexpr int kBones = 11;
inline constexpr float kStep = 0.02f;

struct Bone {
    glm::vec3 At;  // from the ragdoll's base
    int Parent;    // -1 for the pelvis
    bool Hinge;    // knees and elbows
};

// Pelvis, spine, head, arms and legs in two parts each: ten joints a ragdoll.
inline constexpr std::array<Bone, kBones> kSkeleton{{
    {{0.0f, 1.0f, 0.0f}, -1, false},
    {{0.0f, 1.35f, 0.0f}, 0, false},
    {{0.0f, 1.7f, 0.0f}, 1, false},
    {{0.3f, 1.45f, 0.0f}, 1, false},
    {{0.6f, 1.45f, 0.0f}, 3, true},
    {{-0.3f, 1.45f, 0.0f}, 1, false},
    {{-0.6f, 1.45f, 0.0f}, 5, true},
    {{0.12f, 0.7f, 0.0f}, 0, false},
    {{0.12f, 0.3f, 0.0f}, 7, true},
    {{-0.12f, 0.7f, 0.0f}, 0, false},
    {{-0.12f, 0.3f, 0.0f}, 9, true},
}};
inline constexpr float kBoneRadius = 0.12f;

inline glm::vec3 CharacterStart(int i) {
    return {2.5f * static_cast<float>(i % 10), 0.0f, 2.5f * static_cast<float>(i / 10)};
}
inline glm::vec3 RagdollBase(int r) {
    return {-6.0f - 2.0f * static_cast<float>(r % 5), 0.5f, 4.0f * static_cast<float>(r / 5)};
}
// Where character i runs in step n: a slowly turning heading at 5 units/s.
inline glm::vec3 CharacterVelocity(int i, int n) {
    const float heading = 0.3f * static_cast<float>(i) + 0.01f * static_cast<float>(n);
    return {5.0f * std::sin(heading), 0.0f, 5.0f * std::cos(heading)};
}

// The scene in bare Bullet, without the engine: set up as the engine sets up its world, or as
// Bullet comes.
enum class BulletSetup { AsTheEngine, Defaults };
class BareBulletScene {
public:
    explicit BareBulletScene(BulletSetup setup);
    ~BareBulletScene();
    BareBulletScene(const BareBulletScene&) = delete;
    BareBulletScene& operator=(const BareBulletScene&) = delete;
    void Step(int n);
    int Bodies() const;
    int Joints() const;

private:
    struct Impl;
    Impl* _impl;
};

}  // namespace Bench
