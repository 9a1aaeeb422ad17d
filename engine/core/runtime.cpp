// The player loop: one frame of time, timers, first frames, physics steps, updates, destruction.
#include "engine/core/runtime.h"

#include <algorithm>
#include <cassert>

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace Engine {
namespace {
// Drives the game frame by frame and decides when components wake, start, update and die. Step
// advances time and then runs wait queues, a pending scene load, first Starts, fixed steps,
// updates and finally queued destruction. Components arrive through AfterAttach, either woken at
// once or held until a creation batch ends. The loop and start lists hold raw pointers, so
// teardown blanks a behaviour's entries before the behaviour is freed. The newest Runtime is the
// current one, and Shutdown runs quit hooks before it tears scenes down.
Runtime* g_current = nullptr;
uint64_t g_nextRuntimeId = 1;
// Scaled time is a sum of frame deltas; a step that is due up to this much early still runs.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

Runtime::Runtime(std::unique_ptr<Clock> clock)
    : _clock(clock ? std::move(clock) : std::make_unique<SimulatedClock>()),
      _activeScene(std::make_unique<Scene>("Untitled")),
      _persistentScene(std::make_unique<Scene>("DontDestroyOnLoad")),
      _id(g_nextRuntimeId++),
      _previous(g_current) {
    g_current = this;
    // Starts from the clock's present reading, so time that passed before construction is not
    // counted in the first frame.
    _lastReal = _clock->Now();
    _pendingStart.reserve(64);
    _destroyQueue.reserve(64);
}

Runtime::~Runtime() {
    // Runs while this runtime is still current, so teardown hooks that call Runtime::Current()
    // reach the one being shut down.
    Shutdown();
    g_current = _previous;
}

Runtime& Runtime::Current() {
    assert(g_current != nullptr && "no Engine::Runtime exists");
    return *g_current;
}

Runtime* Runtime::TryCurrent() {
    return g_current;
}

Runtime::Queue& Runtime::QueueFor(LoopTiming timing) {
    return _queues[static_cast<int>(timing)];
}

void PlayerLoop::Enqueue(LoopTiming timing, WaitNode& node) {
    Runtime& runtime = Runtime::Current();
    const TimeState& time = runtime._time;
    // The stamp holds a waiter back for the rest of its current pass. Fixed waiters use the step
    // count because one frame may run several steps or none.
    node._epoch = timing == LoopTiming::FixedUpdate ? time.FixedStepCount : time.FrameCount;
    runtime.QueueFor(timing).Waiting.PushBack(node);
}

void Runtime::RunQueue(LoopTiming timing) {
    Queue& queue = QueueFor(timing);
    queue.Epoch = timing == LoopTiming::FixedUpdate ? _time.FixedStepCount : _time.FrameCount;
    // Waiters enqueued while this pass runs land in queue.Waiting and wait for the next pass.
    detail::IntrusiveList<WaitNode> due;
    due.SpliceBack(queue.Waiting);
    while (WaitNode* node = due.PopFront()) {
        // A waiter enqueued for Update by a behaviour's Update in frame 7 carries 7, so frame 7's
        // queue puts it back and frame 8 ticks it. Popping one node at a time keeps the walk valid
        // when a Tick destroys another waiter.
        if (node->_epoch >= queue.Epoch) {
            queue.Waiting.PushBack(*node);
            continue;
        }
        node->Tick();
    }
}

void Runtime::Step() {
    // The cap covers the whole previous frame, its drawing and present included: waiting
    // before those would add them to every frame, and behind a vsync'd present halve the rate.
    if (_time.TargetFrameRate > 0 && _time.FrameCount > 0) {
        // The lower limit wins: a target of 60 with a ceiling of 30 waits until 1/30 s after the
        // last frame began.
        const int cap = _frameRateCeiling > 0 ? std::min(_time.TargetFrameRate, _frameRateCeiling)
                                              : _time.TargetFrameRate;
        _clock->WaitForFrameEnd(_frameStartReal, 1.0 / cap);
    }
    _clock->BeginFrame();
    const double now = _clock->Now();
    // A long stall is cut short: with a maximum of 0.1, a frame after 0.5 s advances 0.1. The rest
    // is dropped, since _lastReal still moves to now. A clock that steps back counts as 0. The
    // maximum must not be negative, as std::clamp needs ordered bounds.
    const double unscaled = std::clamp(now - _lastReal, 0.0, _time.MaximumDeltaTime);
    _lastReal = now;
    _frameStartReal = now;

    ++_time.FrameCount;
    _time.UnscaledDeltaTime = unscaled;
    _time.DeltaTime = unscaled * _time.TimeScale;
    _time.Time += _time.DeltaTime;
    _time.UnscaledTime += unscaled;

    // Runs ahead of the scene load, so a load requested by a waiter here happens in the same
    // frame. RunStarts follows the load so that the new scene's behaviours can start before their
    // first update.
    RunQueue(LoopTiming::FrameStart);
    if (_hasPendingSceneLoad) {
        PerformSceneLoad();
    }
    RunStarts();

    // Runs as many whole steps as scaled time allows and carries the remainder over. With a step
    // of 0.02 and Time at 0.05, it runs at 0.02 and 0.04 and leaves 0.01 for later frames.
    // FixedDeltaTime must be above zero, or the loop never ends.
    while (_time.FixedTime + _time.FixedDeltaTime <= _time.Time + kTimeEpsilon) {
        _time.FixedTime += _time.FixedDeltaTime;
        _time.FixedUnscaledTime += _time.FixedDeltaTime;
        // Counted before the pass, so a waiter enqueued during this step waits for the next one.
        ++_time.FixedStepCount;
        _time.InFixedStep = true;
        RunPass(LoopFixedUpdate);
        if (_physicsStage) {
            _physicsStage->RunStep(_time.FixedDeltaTime);
        }
        RunQueue(LoopTiming::FixedUpdate);
        _time.InFixedStep = false;
    }

    RunPass(LoopUpdate);
    RunQueue(LoopTiming::Update);
    RunPass(LoopLateUpdate);
    RunQueue(LoopTiming::LateUpdate);

    // Comes last so that objects queued by the passes above stay allocated until those passes are
    // over.
    ProcessDestroyQueue();
}

void Runtime::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        Step();
    }
}

bool Runtime::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) {
            return true;
        }
        Step();
    }
    // Checks once more after the last step: with maxFrames 3 the condition may be asked four
    // times. With 0 it is asked once and no frame runs.
    return condition();
}

void Runtime::RunForSeconds(double seconds) {
    // Measured on the clock, not in scaled time. The small allowance avoids an extra frame when,
    // say, sixty steps of 1/60 s add up to just under one second.
    const double end = _clock->Now() + seconds - kTimeEpsilon;
    while (_clock->Now() < end) {
        Step();
    }
}

void Runtime::RunPass(uint8_t pass) {
    // By index and re-reading the size: behaviours added during the pass are visited if started.
    for (size_t i = 0; i < _loop.size(); ++i) {
        Behaviour* b = _loop[i];
        // Null slots are left by UnregisterLoop. A behaviour added during the pass has not started
        // yet, so its first update waits for RunStarts.
        if (b == nullptr || (b->_loopMask & pass) == 0 || !b->_enabledState || !b->_started) {
            continue;
        }
        switch (pass) {
            case LoopUpdate:
                b->Update();
                break;
            case LoopFixedUpdate:
                b->FixedUpdate();
                break;
            case LoopLateUpdate:
                b->LateUpdate();
                break;
            default:
                break;
        }
    }
}

void Runtime::RunStarts() {
    // Walks by index because a Start may queue more behaviours; those get their Start in this same
    // run.
    for (size_t i = 0; i < _pendingStart.size(); ++i) {
        Behaviour* b = _pendingStart[i];
        if (b == nullptr) {
            continue;
        }
        // Slot and flag are cleared before the hook, so the behaviour can be queued again. One
        // that was disabled meanwhile leaves the queue unstarted and needs a new QueueStart.
        _pendingStart[i] = nullptr;
        b->_startQueued = false;
        if (b->_enabledState && !b->_started) {
            b->_started = true;
            b->Start();
        }
    }
    _pendingStart.clear();
}

void Runtime::QueueStart(Behaviour& behaviour) {
    if (!behaviour._startQueued) {
        behaviour._startQueued = true;
        _pendingStart.push_back(&behaviour);
    }
}

void Runtime::RegisterLoop(Behaviour& behaviour) {
    behaviour._loopIndex = static_cast<int>(_loop.size());
    _loop.push_back(&behaviour);
}

void Runtime::UnregisterLoop(Behaviour& behaviour) {
    if (behaviour._loopIndex >= 0) {
        // Blanked rather than erased: RunPass may be walking the list, and the indexes stored in
        // other behaviours must stay right. The -1 makes a second call do nothing.
        _loop[static_cast<size_t>(behaviour._loopIndex)] = nullptr;
        behaviour._loopIndex = -1;
        _loopHasHoles = true;
    }
}

void Runtime::AfterAttach(Component& component) {
    // While a batch is open, nothing wakes, so an Awake can rely on everything the batch creates
    // being there.
    if (_creationBatch > 0) {
        _batchCreated.push_back(&component);
        return;
    }
    if (!component.GetGameObject().ActiveInHierarchy()) {
        return;  // wakes when the object first becomes active
    }
    // Set before the hook, so an Awake that switches its own object off and on is not woken a
    // second time by Awaken.
    component._awakened = true;
    component.Awake();
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
        behaviour->RefreshEnabledState();
    }
}

void Runtime::Awaken(GameObject& object) {
    if (_creationBatch > 0) {
        return;  // the batch wakes everything it created when it ends
    }
    // Components added by an Awake extend this walk, but AfterAttach has already woken them and
    // the flag skips them.
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component* c = object._components[i].get();
        if (!c->_awakened && !c->_dying) {
            c->_awakened = true;
            c->Awake();
        }
    }
}

void Runtime::EndCreationBatch() {
    assert(_creationBatch > 0);
    // Batches nest; only the outermost end wakes anything.
    if (--_creationBatch > 0) {
        return;
    }
    // Taken out of the member first: components added by an Awake below go straight through
    // AfterAttach, and a new batch collects into an empty list.
    std::vector<Component*> created = std::move(_batchCreated);
    _batchCreated.clear();
    for (Component* c : created) {
        if (!c->_awakened && !c->_dying && c->GetGameObject().ActiveInHierarchy()) {
            c->_awakened = true;
            c->Awake();
        }
    }
    // A second loop, so every component of the batch that can wake has done so before the first
    // enabled state is refreshed.
    for (Component* c : created) {
        if (auto* behaviour = dynamic_cast<Behaviour*>(c)) {
            behaviour->RefreshEnabledState();
        }
    }
}

void Runtime::QueueDestroy(Object& object) {
    _destroyQueue.emplace_back(object);
}

void Runtime::ProcessDestroyQueue() {
    // Destroying may request more destruction; those go in the same frame. A queued object may
    // already have gone with its parent, so only live ones are looked at.
    while (!_destroyQueue.empty()) {
        // Both lists keep their capacity, so destroying does not allocate once warm.
        _destroyBatch.swap(_destroyQueue);
        for (const Ref<Object>& ref : _destroyBatch) {
            Object* o = ref.Get();
            if (o == nullptr) {
                continue;
            }
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                DestroyObjectNow(*go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                DestroyComponentNow(*c);
            }
        }
        _destroyBatch.clear();
    }
    // Closes the gaps once no pass is walking the list, then renumbers. From [A, null, B], B moves
    // from index 2 to 1; a stale index would make UnregisterLoop blank the wrong slot.
    if (_loopHasHoles) {
        std::erase(_loop, nullptr);
        for (size_t i = 0; i < _loop.size(); ++i) {
            _loop[i]->_loopIndex = static_cast<int>(i);
        }
        _loopHasHoles = false;
    }
}

void Runtime::TearDownSubtree(GameObject& object) {
    // The whole subtree is disabled before anything in it is destroyed; parents go first.
    DisableSubtree(object);
    DestroySubtree(object);
}

void Runtime::DisableSubtree(GameObject& object) {
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component* c = object._components[i].get();
        // Set before any hook in the subtree's destruction, so Awaken and EndCreationBatch leave
        // the component asleep even if a hook reactivates its object.
        c->_dying = true;
        if (auto* behaviour = dynamic_cast<Behaviour*>(c)) {
            behaviour->RefreshEnabledState();
        }
    }
    for (size_t i = 0; i < object._children.size(); ++i) {
        DisableSubtree(*object._children[i]);
    }
}

void Runtime::DestroySubtree(GameObject& object) {
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component* c = object._components[i].get();
        // OnDestroy pairs with Awake: a component that never woke gets neither. Clearing the flag
        // first keeps it to one call.
        if (c->_awakened) {
            c->_awakened = false;
            c->OnDestroy();
        }
        c->EndDestroyLinks();
        if (auto* behaviour = dynamic_cast<Behaviour*>(c)) {
            UnregisterLoop(*behaviour);
            // The start queue holds raw pointers; a leftover one would be read after the behaviour
            // is freed. RunStarts skips the null put in its place.
            if (behaviour->_startQueued) {
                std::replace(_pendingStart.begin(), _pendingStart.end(), behaviour,
                             static_cast<Behaviour*>(nullptr));
                behaviour->_startQueued = false;
            }
        }
    }
    object.EndDestroyLinks();
    for (size_t i = 0; i < object._children.size(); ++i) {
        DestroySubtree(*object._children[i]);
    }
}

void Runtime::DestroyObjectNow(GameObject& object) {
    TearDownSubtree(object);
    std::unique_ptr<GameObject> owned;
    if (GameObject* parent = object._parent) {
        auto& siblings = parent->_children;
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [&](const auto& child) { return child.get() == &object; });
        if (it != siblings.end()) {
            // Moved out so the sibling list is already repaired when the subtree's destructors
            // run.
            owned = std::move(*it);
            siblings.erase(it);
        }
    } else {
        owned = object._scene->DetachRoot(object);
    }
    // `owned` deletes the subtree here.
}

void Runtime::DestroyComponentNow(Component& component) {
    // Follows the same order as the subtree teardown, for one component: disable, OnDestroy, end
    // links, drop raw pointers, then free.
    component._dying = true;
    auto* behaviour = dynamic_cast<Behaviour*>(&component);
    if (behaviour != nullptr) {
        behaviour->RefreshEnabledState();
    }
    if (component._awakened) {
        component._awakened = false;
        component.OnDestroy();
    }
    component.EndDestroyLinks();
    if (behaviour != nullptr) {
        UnregisterLoop(*behaviour);
        if (behaviour->_startQueued) {
            std::replace(_pendingStart.begin(), _pendingStart.end(), behaviour,
                         static_cast<Behaviour*>(nullptr));
            behaviour->_startQueued = false;
        }
    }
    auto& components = component.GetGameObject()._components;
    auto it = std::find_if(components.begin(), components.end(),
                           [&](const auto& c) { return c.get() == &component; });
    if (it != components.end()) {
        std::unique_ptr<Component> owned = std::move(*it);
        components.erase(it);
    }
}

void Runtime::PerformSceneLoad() {
    // Request state is cleared first, so a builder or listener may ask for another load, which the
    // next frame serves.
    _hasPendingSceneLoad = false;
    const std::string name = std::move(_pendingSceneLoad);
    _pendingSceneLoad.clear();
    auto it = _sceneBuilders.find(name);
    // An unknown name leaves the active scene as it is.
    if (it == _sceneBuilders.end()) {
        return;
    }
    auto& roots = _activeScene->_roots;
    // Destroys at once instead of queueing, so the old scene is gone before the new one is built.
    // The persistent scene is not touched.
    while (!roots.empty()) {
        DestroyObjectNow(*roots.back());
    }
    _activeScene = std::make_unique<Scene>(name);
    // The batch holds back every Awake until the builder has finished the scene; listeners run
    // after that.
    BeginCreationBatch();
    it->second(*_activeScene);
    EndCreationBatch();
    for (size_t i = 0; i < _sceneLoadedListeners.size(); ++i) {
        _sceneLoadedListeners[i](*_activeScene);
    }
}

void Runtime::Shutdown() {
    if (_shutDown) {
        return;
    }
    _quitting = true;
    ShutDownUnkeptRoots();
    // The kept ones last, the most recently kept first: each has served everything made after
    // it. Their quit comes only now, so nothing asks them after they have quit.
    while (!_keptUntilLast.empty()) {
        Ref<GameObject> kept = _keptUntilLast.back();
        // Removed from the list before its teardown, so IsKeptUntilLast no longer shields it.
        _keptUntilLast.pop_back();
        GameObject* object = kept.Get();
        // A kept object that has since gained a parent is skipped, because it goes when its root
        // is torn down.
        if (object == nullptr || object->Parent() != nullptr) {
            continue;
        }
        std::vector<Ref<Behaviour>> behaviours;
        CollectAwakeBehaviours(*object, behaviours);
        for (const auto& ref : behaviours) {
            if (Behaviour* b = ref.Get()) {
                b->OnApplicationQuit();
            }
        }
        // Looked up again because a quit hook may have destroyed the object.
        if (GameObject* alive = kept.Get()) {
            DestroyObjectNow(*alive);
        }
    }
    // Whatever a teardown made meanwhile.
    ShutDownUnkeptRoots();
    _destroyQueue.clear();
    for (Queue& q : _queues) {
        // Remaining waiters are dropped without a Tick.
        q.Waiting.Clear();
    }
    _shutDown = true;
}

bool Runtime::IsKeptUntilLast(const GameObject& root) const {
    // A Ref whose target is gone yields null and so matches no root.
    return std::any_of(_keptUntilLast.begin(), _keptUntilLast.end(),
                       [&root](const Ref<GameObject>& kept) { return kept.Get() == &root; });
}

void Runtime::ShutDownUnkeptRoots() {
    std::vector<Ref<Behaviour>> behaviours;
    for (const Scene* scene : {_activeScene.get(), _persistentScene.get()}) {
        for (const auto& root : scene->_roots) {
            if (!IsKeptUntilLast(*root)) {
                CollectAwakeBehaviours(*root, behaviours);
            }
        }
    }
    // Every quit hook runs before the first teardown, so hooks can still reach objects under other
    // roots.
    for (const auto& ref : behaviours) {
        if (Behaviour* b = ref.Get()) {
            b->OnApplicationQuit();
        }
    }
    detail::EndLinks(_shutdownLinks);
    for (Scene* scene : {_activeScene.get(), _persistentScene.get()}) {
        auto& roots = scene->_roots;
        // From the back, as they were made in reverse; a teardown may take or add roots.
        for (size_t i = roots.size(); i > 0; i = std::min(i - 1, roots.size())) {
            GameObject& root = *roots[i - 1];
            if (!IsKeptUntilLast(root)) {
                DestroyObjectNow(root);
            }
        }
    }
}

std::vector<Ref<Behaviour>> Runtime::CollectAwakeBehaviours() const {
    // Weak references: a hook may tear others down while the list is walked.
    std::vector<Ref<Behaviour>> behaviours;
    for (const Scene* scene : {_activeScene.get(), _persistentScene.get()}) {
        for (const auto& root : scene->_roots) {
            CollectAwakeBehaviours(*root, behaviours);
        }
    }
    return behaviours;
}

void Runtime::CollectAwakeBehaviours(GameObject& root,
                                     std::vector<Ref<Behaviour>>& behaviours) const {
    // An inactive object hides its whole subtree from these notifications. A disabled behaviour on
    // an active object is still collected once it has woken.
    if (!root.ActiveInHierarchy()) {
        return;
    }
    for (const auto& c : root._components) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b != nullptr && b->_awakened) {
            behaviours.emplace_back(b);
        }
    }
    for (const auto& child : root._children) {
        CollectAwakeBehaviours(*child, behaviours);
    }
}

void Runtime::NotifyApplicationPause(bool paused) {
    for (const auto& ref : CollectAwakeBehaviours()) {
        if (Behaviour* b = ref.Get()) {
            b->OnApplicationPause(paused);
        }
    }
}

void Application::Quit() {
    Runtime::Current().RequestQuit();
}
bool Application::QuitRequested() {
    return Runtime::Current().QuitRequested();
}
bool Application::IsQuitting() {
    Runtime* runtime = Runtime::TryCurrent();
    // Having no runtime counts as quitting, so code that runs after teardown gets true instead of
    // failing an assertion.
    return runtime == nullptr || runtime->IsQuitting();
}

namespace {
// Lives outside Runtime so the result can still be read after the run's runtime is gone.
bool g_runFailed = false;
}  // namespace

void Application::FailRun() {
    g_runFailed = true;
    // Without a runtime the failure is only recorded, as there is no loop to stop.
    if (Runtime* runtime = Runtime::TryCurrent()) {
        runtime->RequestQuit();
    }
}
bool Application::RunFailed() {
    return g_runFailed;
}

}  // namespace Engine
