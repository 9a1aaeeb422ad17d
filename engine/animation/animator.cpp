// The animator's states, transitions and parameters, and its evaluation after Update.
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/skeleton.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace Engine {
namespace {

// A transition ends when this little of it is left, so frame times that add up to its length
// in floating point still end it on the frame they reach it.
constexpr double kTransitionEpsilon = 1e-6;

// The static is built on the first call, so an Animator constructed during static initialisation
// still finds a usable list. The pointers are not owning: the constructor adds each one and the
// destructor takes it out.
std::vector<Animator*>& Registry() {
    static std::vector<Animator*> animators;
    return animators;
}

// The name getters return references, so when there is no state they need a string that outlives
// the call.
const std::string& NoName() {
    static const std::string empty;
    return empty;
}

}  // namespace

int Animator::StringToHash(std::string_view name) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (char c : name) {
        // The cast matters where char is signed: byte 0xE9 would otherwise widen to 0xFFFFFFE9 and
        // give another hash on such platforms.
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    return static_cast<int>(hash);
}

int Animator::SpeedId() {
    static const int id = StringToHash("speed");
    return id;
}

Animator::Animator() {
    _evaluator.Owner = this;
    Registry().push_back(this);
}

Animator::~Animator() {
    // The loop's node lives inside this object, so it has to leave the loop's list before the
    // memory goes.
    _evaluator.Unlink();
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// The span looks straight into the registry. Creating or destroying an Animator while holding it
// can leave it dangling.
std::span<Animator* const> Animator::All() {
    return Registry();
}

// Sizes every pose buffer to the new skeleton. Pose() and PoseWithClip() copy the rest pose into
// these buffers without checking, so their sizes must change together with the skeleton.
void Animator::SetSkeleton(std::shared_ptr<const Skeleton> skeleton) {
    _skeleton = std::move(skeleton);
    const size_t nodes = _skeleton ? static_cast<size_t>(_skeleton->NodeCount()) : 0;
    const size_t joints = _skeleton ? static_cast<size_t>(_skeleton->JointCount()) : 0;
    _local = _skeleton ? _skeleton->Rest : std::vector<NodeTransform>{};
    _scratch = _local;
    _global.assign(nodes, glm::mat4(1.0f));
    _joints.assign(joints, glm::mat4(1.0f));
    Pose();
}

void Animator::AddState(std::string name, std::shared_ptr<const AnimationClip> clip) {
    if (!clip) {
        Log::Error("Animator: state \"" + name + "\" has no clip", this);
        return;
    }
    const int existing = FindState(name);
    if (existing >= 0) {
        _states[static_cast<size_t>(existing)].Clip = std::move(clip);
    } else {
        _states.push_back({std::move(name), std::move(clip)});
    }
    // States are added or replaced but not removed, so once the first is in, a current state
    // exists and stored indices stay valid.
    if (_current.State < 0) {
        _current = {0, 0.0};
    }
    // The clip infos hold raw pointers. Replacing a clip may free the old one, so they are
    // refreshed before anyone reads them again.
    RefreshClipInfo();
    Pose();
}

void Animator::AddStates(std::span<const std::shared_ptr<const AnimationClip>> clips) {
    for (const auto& clip : clips) {
        if (clip) {
            AddState(clip->Name, clip);
        }
    }
}

int Animator::FindState(std::string_view name) const {
    for (size_t i = 0; i < _states.size(); ++i) {
        if (_states[i].Name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Animator::ReportMissing(std::string_view name) {
    // Remembers each missing name, so a caller asking for it every frame logs one error.
    if (std::find(_reported.begin(), _reported.end(), name) != _reported.end()) {
        return;
    }
    _reported.emplace_back(name);
    Log::Error("Animator: no state \"" + std::string(name) + "\"", this);
}

void Animator::Play(std::string_view state, float normalizedTime) {
    const int index = FindState(state);
    if (index < 0) {
        ReportMissing(state);
        return;
    }
    const float length = _states[static_cast<size_t>(index)].Clip->Length;
    // Normalized time becomes seconds: 0.5 of a 3 second clip starts at 1.5. Clearing `_next`
    // below also drops a transition in progress.
    _current = {index, static_cast<double>(normalizedTime) * length};
    _next = {};
    _transitionLength = _transitionElapsed = 0.0;
    RefreshClipInfo();
    Pose();
}

void Animator::CrossFadeInFixedTime(std::string_view state, float seconds) {
    const int index = FindState(state);
    if (index < 0) {
        ReportMissing(state);
        return;
    }
    // Callers may repeat the request every frame; restarting here would keep the fade from
    // finishing.
    if (_next.State == index) {
        return;
    }
    // Written as a negation so that NaN also switches at once, along with zero and negative
    // lengths.
    if (!(seconds > 0.0f)) {
        Play(state);
        return;
    }
    // A transition cut short hands over from where it was heading.
    if (_next.State >= 0) {
        // Fading A to B and then asking for C makes B current at its present time, and A drops out
        // of the blend.
        _current = _next;
    }
    _next = {index, 0.0};
    _transitionLength = seconds;
    _transitionElapsed = 0.0;
    RefreshClipInfo();
}

void Animator::SetFloat(int id, float value) {
    for (auto& [key, stored] : _floats) {
        if (key == id) {
            stored = value;
            return;
        }
    }
    _floats.emplace_back(id, value);
}

float Animator::GetFloat(int id) const {
    for (const auto& [key, stored] : _floats) {
        if (key == id) {
            return stored;
        }
    }
    // The default is applied on reading, so an unset "speed" needs no entry in `_floats`.
    return id == SpeedId() ? 1.0f : 0.0f;
}

bool Animator::IsInTransition(int layer) const {
    return layer == 0 && _next.State >= 0;
}

std::span<const AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    if (layer != 0) {
        return {};
    }
    return {_currentInfo.data(), _currentInfoCount};
}

std::span<const AnimatorClipInfo> Animator::GetNextAnimatorClipInfo(int layer) const {
    if (layer != 0) {
        return {};
    }
    return {_nextInfo.data(), _nextInfoCount};
}

const std::string& Animator::CurrentStateName() const {
    return _current.State >= 0 ? _states[static_cast<size_t>(_current.State)].Name : NoName();
}

const std::string& Animator::NextStateName() const {
    return _next.State >= 0 ? _states[static_cast<size_t>(_next.State)].Name : NoName();
}

float Animator::NormalizedTime() const {
    if (_current.State < 0) {
        return 0.0f;
    }
    const float length = _states[static_cast<size_t>(_current.State)].Clip->Length;
    return length > 0.0f ? ClipTime(_current) / length : 0.0f;
}

float Animator::TransitionProgress() const {
    if (_next.State < 0 || _transitionLength <= 0.0) {
        return 0.0f;
    }
    return static_cast<float>(std::clamp(_transitionElapsed / _transitionLength, 0.0, 1.0));
}

void Animator::StepTime(Playing& playing, double seconds) const {
    if (playing.State < 0) {
        return;
    }
    const AnimationClip& clip = *_states[static_cast<size_t>(playing.State)].Clip;
    const double length = clip.Length;
    playing.Time += seconds;
    if (length <= 0.0) {
        playing.Time = 0.0;
    } else if (clip.Looping) {
        // In a 2 second clip, 1.5 plus a step of 1 gives 2.5 and wraps to 0.5. fmod keeps the
        // sign, so 0.5 minus 1 stays at -0.5 until the length is added, giving 1.5.
        playing.Time = std::fmod(playing.Time, length);
        if (playing.Time < 0.0) {
            playing.Time += length;
        }
    } else {
        playing.Time = std::clamp(playing.Time, 0.0, length);
    }
}

float Animator::ClipTime(const Playing& playing) const {
    return static_cast<float>(playing.Time);
}

void Animator::Advance(double seconds) {
    if (_current.State < 0) {
        return;
    }
    const double scaled = seconds * GetFloat(SpeedId());
    StepTime(_current, scaled);
    if (_next.State >= 0) {
        StepTime(_next, scaled);
        // Unscaled seconds: "speed" changes how fast both clips play but not how long the fade
        // takes, even when it is 0 or negative.
        _transitionElapsed += seconds;
        if (_transitionElapsed >= _transitionLength - kTransitionEpsilon) {
            // The incoming state keeps its time, so its clip runs on without a jump when it
            // becomes current.
            _current = _next;
            _next = {};
            _transitionLength = _transitionElapsed = 0.0;
        }
    }
    // Runs after a possible hand-over, so the weights and the pose describe the same states.
    RefreshClipInfo();
    Pose();
}

// The two weights add up to 1: at progress 0.25 the current clip gets 0.75 and the next 0.25. A
// count of 0 hides whatever an entry held before.
void Animator::RefreshClipInfo() {
    const float progress = TransitionProgress();
    _currentInfoCount = _current.State >= 0 ? 1 : 0;
    if (_currentInfoCount != 0) {
        _currentInfo[0] = {_states[static_cast<size_t>(_current.State)].Clip.get(),
                           _next.State >= 0 ? 1.0f - progress : 1.0f};
    }
    _nextInfoCount = _next.State >= 0 ? 1 : 0;
    if (_nextInfoCount != 0) {
        _nextInfo[0] = {_states[static_cast<size_t>(_next.State)].Clip.get(), progress};
    }
}

void Animator::Pose() {
    if (!_skeleton || _current.State < 0) {
        return;
    }
    // Starts from the rest pose so that nothing from the previous frame lingers in nodes the clip
    // has no keys for.
    std::copy(_skeleton->Rest.begin(), _skeleton->Rest.end(), _local.begin());
    _states[static_cast<size_t>(_current.State)].Clip->Sample(ClipTime(_current), _local);
    if (_next.State >= 0) {
        std::copy(_skeleton->Rest.begin(), _skeleton->Rest.end(), _scratch.begin());
        _states[static_cast<size_t>(_next.State)].Clip->Sample(ClipTime(_next), _scratch);
        const float weight = TransitionProgress();
        for (size_t i = 0; i < _local.size(); ++i) {
            _local[i] = Blend(_local[i], _scratch[i], weight);
        }
    }
    _skeleton->ComputeGlobals(_local, _global);
    _skeleton->ComputeJointMatrices(_global, _joints);
    ++_poseVersion;
}

void Animator::PoseWithClip(const AnimationClip& clip, float time) {
    if (!_skeleton) {
        return;
    }
    std::copy(_skeleton->Rest.begin(), _skeleton->Rest.end(), _local.begin());
    // std::clamp needs its upper bound to be no lower than its lower one, hence the inner max for
    // a negative length.
    clip.Sample(std::clamp(time, 0.0f, std::max(clip.Length, 0.0f)), _local);
    _skeleton->ComputeGlobals(_local, _global);
    _skeleton->ComputeJointMatrices(_global, _joints);
    ++_poseVersion;
}

// The pose lasts until something else poses the skeleton; on an enabled animator with states that
// is the next Advance().
bool Animator::SetPose(std::span<const NodeTransform> local) {
    if (!_skeleton || local.size() != _local.size()) {
        return false;
    }
    std::copy(local.begin(), local.end(), _local.begin());
    _skeleton->ComputeGlobals(_local, _global);
    _skeleton->ComputeJointMatrices(_global, _joints);
    ++_poseVersion;
    return true;
}

void Animator::OnEnable() {
    PlayerLoop::Enqueue(LoopTiming::Update, _evaluator);
}

void Animator::OnDisable() {
    _evaluator.Unlink();
}

void Animator::Evaluator::Tick() {
    Owner->Advance(Time::DeltaTime());
    // Queues itself again after each tick, which keeps the animator running until OnDisable()
    // unlinks the node.
    PlayerLoop::Enqueue(LoopTiming::Update, *this);
}

}  // namespace Engine
