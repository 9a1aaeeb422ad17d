// Animator: plays a character's named states, each one clip, and cross-fades between them.
//
// - States map names to clips; the first state added plays at once. A cross-fade by name starts
//   the next state at its beginning and blends into it over a fixed time in seconds; the
//   transition lasts exactly that long. A cross-fade to a state that does not exist logs its
//   name once and changes nothing; one to the state being faded into keeps that transition.
// - Float parameters are set by identifier (StringToHash). The parameter "speed" (default 1)
//   scales the playback of every state; a negative value plays backwards. Looping clips wrap,
//   the others stop at their ends.
// - Enabled animators advance once a frame, after the behaviours' Update and before their
//   LateUpdate, by the scaled frame time. A disabled one keeps its pose and its states.
// - Only layer 0 exists; queries about another layer answer "no transition" and no clips.
// - With a skeleton the animator poses it: LocalPose() per node, JointMatrices() for skinning.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/animation/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/player_loop.h"

namespace Engine {

class Skeleton;

struct AnimatorClipInfo {
    const AnimationClip* Clip = nullptr;
    float Weight = 0.0f;
};

class Animator : public Behaviour {
    ENGINE_TYPE(Engine::Animator, Behaviour)
public:
    struct State {
        std::string Name;
        std::shared_ptr<const AnimationClip> Clip;
    };

    Animator();
    ~Animator() override;

    static int StringToHash(std::string_view name);
    // The identifier of "speed".
    static int SpeedId();

    void SetSkeleton(std::shared_ptr<const Skeleton> skeleton);
    const Skeleton* GetSkeleton() const { return _skeleton.get(); }

    // A state of the same name is replaced; a null clip is refused with an error.
    void AddState(std::string name, std::shared_ptr<const AnimationClip> clip);
    // One state per clip, named as the clip.
    void AddStates(std::span<const std::shared_ptr<const AnimationClip>> clips);
    bool HasState(std::string_view name) const { return FindState(name) >= 0; }
    const std::vector<State>& States() const { return _states; }

    // Switches at once, at `normalizedTime` of the state's clip.
    void Play(std::string_view state, float normalizedTime = 0.0f);
    void CrossFadeInFixedTime(std::string_view state, float seconds);

    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    // 0 for a parameter never set, except "speed", which starts at 1.
    float GetFloat(int id) const;
    float Speed() const { return GetFloat(SpeedId()); }

    bool IsInTransition(int layer) const;
    std::span<const AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;
    std::span<const AnimatorClipInfo> GetNextAnimatorClipInfo(int layer) const;
    // Empty when there is no such state.
    const std::string& CurrentStateName() const;
    const std::string& NextStateName() const;
    // How far the current state is through its clip, 0..1.
    float NormalizedTime() const;
    // 0..1 through the transition; 0 outside one.
    float TransitionProgress() const;

    // Advances by `seconds` of game time and poses the skeleton; the loop calls it each frame.
    void Advance(double seconds);
    // Poses the skeleton with `clip` alone at `time` (clamped into the clip), states untouched:
    // what a baker samples.
    void PoseWithClip(const AnimationClip& clip, float time);
    // Poses the skeleton with `local` (one transform per node), states untouched: what drives a
    // disabled animator's mesh from outside, as a ragdoll does. Refused (false) when the count
    // does not match the skeleton's nodes.
    bool SetPose(std::span<const NodeTransform> local);

    std::span<const NodeTransform> LocalPose() const { return _local; }
    std::span<const glm::mat4> GlobalMatrices() const { return _global; }
    std::span<const glm::mat4> JointMatrices() const { return _joints; }
    // Bumped each time the pose changes.
    uint64_t PoseVersion() const { return _poseVersion; }

    // Every animator of the current run, in creation order (for dumps and tools).
    static std::span<Animator* const> All();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playing {
        int State = -1;
        double Time = 0.0;  // seconds into the clip
    };
    struct Evaluator final : WaitNode {
        Animator* Owner = nullptr;
        void Tick() override;
    };

    int FindState(std::string_view name) const;
    void StepTime(Playing& playing, double seconds) const;
    float ClipTime(const Playing& playing) const;
    void RefreshClipInfo();
    void Pose();
    void ReportMissing(std::string_view name);

    std::shared_ptr<const Skeleton> _skeleton;
    std::vector<State> _states;
    std::vector<std::pair<int, float>> _floats;
    Playing _current;
    Playing _next;
    double _transitionLength = 0.0;
    double _transitionElapsed = 0.0;
    std::array<AnimatorClipInfo, 1> _currentInfo{};
    std::array<AnimatorClipInfo, 1> _nextInfo{};
    size_t _currentInfoCount = 0;
    size_t _nextInfoCount = 0;
    std::vector<NodeTransform> _local;
    std::vector<NodeTransform> _scratch;
    std::vector<glm::mat4> _global;
    std::vector<glm::mat4> _joints;
    uint64_t _poseVersion = 0;
    std::vector<std::string> _reported;
    Evaluator _evaluator;
};

}  // namespace Engine
