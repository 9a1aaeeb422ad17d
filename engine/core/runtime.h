// The runtime: clock, time, scenes and the player loop that drives every behaviour.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/player_loop.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace Engine {

// A part of every physics step that runs after the physics-step scripts and before the waits for
// the end of the step (the 3-D physics world). The runtime owns it; its first user makes it.
class FixedStepStage {
public:
    virtual ~FixedStepStage() = default;
    virtual void RunStep(double deltaTime) = 0;
};

class Runtime {
public:
    // Without a clock the runtime runs on a simulated one (1/60 s a frame).
    explicit Runtime(std::unique_ptr<Clock> clock = nullptr);
    // Shuts down if that has not happened yet.
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* TryCurrent();
    // Unique per runtime in this process: lets per-run static state notice a new run.
    uint64_t Id() const { return _id; }

    // One frame: time, real-time timers, scene load, first frames, physics steps, update,
    // late update, end-of-frame destruction.
    void Step();
    void RunFrames(int frames);
    // Steps until `condition` holds (checked before each frame); false if maxFrames ran out.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames);
    // Steps until `seconds` of real time have passed on the clock.
    void RunForSeconds(double seconds);

    // Delivers OnApplicationQuit and tears every scene down, the objects kept until last
    // (SceneManager::KeepUntilLast) after all others. Idempotent.
    void Shutdown();
    // Tells every awake behaviour on an active object that the application goes to the
    // background (true) or comes back (false).
    void NotifyApplicationPause(bool paused);

    // A lower cap for now (0: none) over the game's own: while nobody touches the screen, say.
    // A run without a cap stays without one.
    void SetFrameRateCeiling(int fps) { _frameRateCeiling = fps; }

    Clock& GetClock() { return *_clock; }
    TimeState& GetTime() { return _time; }
    FixedStepStage* PhysicsStage() const { return _physicsStage.get(); }
    void SetPhysicsStage(std::unique_ptr<FixedStepStage> stage) {
        _physicsStage = std::move(stage);
    }
    bool QuitRequested() const { return _quitRequested; }
    bool IsQuitting() const { return _quitting; }
    void RequestQuit() { _quitRequested = true; }

    // Objects created between Begin and End are enabled only at End: all creations, then all
    // enables, as a scene load does. Nests.
    void BeginCreationBatch() { ++_creationBatch; }
    void EndCreationBatch();

    // Ends `link` at shutdown, after OnApplicationQuit and before the scenes are torn down:
    // the owner of last resort for work that has no object to belong to.
    void AddShutdownLink(detail::LifetimeLink& link) { _shutdownLinks.PushBack(link); }

private:
    friend class GameObject;
    friend class Behaviour;
    friend class Component;
    friend class Transform;
    friend class SceneManager;
    friend class PlayerLoop;
    struct Queue {
        detail::IntrusiveList<WaitNode> Waiting;
        int64_t Epoch = 0;
    };

    void Awaken(GameObject& object);
    void AfterAttach(Component& component);
    void RegisterLoop(Behaviour& behaviour);
    void UnregisterLoop(Behaviour& behaviour);
    void QueueStart(Behaviour& behaviour);
    void QueueDestroy(Object& object);
    void RunPass(uint8_t pass);
    void RunQueue(LoopTiming timing);
    void RunStarts();
    void ProcessDestroyQueue();
    void PerformSceneLoad();
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void TearDownSubtree(GameObject& object);
    void DisableSubtree(GameObject& object);
    void DestroySubtree(GameObject& object);
    bool IsKeptUntilLast(const GameObject& root) const;
    // Quits and tears down every root of the loaded scenes that is not kept until last.
    void ShutDownUnkeptRoots();
    Queue& QueueFor(LoopTiming timing);
    // Awake behaviours on active objects of the loaded scenes, in hierarchy order.
    std::vector<Ref<Behaviour>> CollectAwakeBehaviours() const;
    void CollectAwakeBehaviours(GameObject& root, std::vector<Ref<Behaviour>>& behaviours) const;

    std::unique_ptr<Clock> _clock;
    TimeState _time;
    // Declared before the scenes, so it outlives every body in them.
    std::unique_ptr<FixedStepStage> _physicsStage;
    double _frameStartReal = 0.0;
    int _frameRateCeiling = 0;
    double _lastReal = 0.0;
    bool _quitRequested = false;
    bool _quitting = false;
    bool _shutDown = false;
    int _creationBatch = 0;
    std::vector<Component*> _batchCreated;

    std::vector<Behaviour*> _loop;  // behaviours with at least one per-frame call
    bool _loopHasHoles = false;
    std::vector<Behaviour*> _pendingStart;
    // Weak: a queued object may go with its parent or a scene load before its turn.
    std::vector<Ref<Object>> _destroyQueue;
    std::vector<Ref<Object>> _destroyBatch;
    Queue _queues[4];

    std::unordered_map<std::string, SceneManager::Builder> _sceneBuilders;
    std::vector<SceneManager::LoadedListener> _sceneLoadedListeners;
    std::unique_ptr<Scene> _activeScene;
    std::unique_ptr<Scene> _persistentScene;
    std::string _pendingSceneLoad;
    bool _hasPendingSceneLoad = false;

    detail::IntrusiveList<detail::LifetimeLink> _shutdownLinks;
    std::vector<Ref<GameObject>> _keptUntilLast;  // in the order kept
    uint64_t _id;
    Runtime* _previous;
};

}  // namespace Engine
