// Singleton<T>: the one scene instance of T, found in the loaded scenes or created on demand.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/per_run.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "framework/utilities/mb_with_log.h"

namespace Brimlet::Utilities {

template <class T>
class Singleton : public MBWithLog {
public:
    // The instance, or null (with a warning) once it was destroyed or the application quits.
    static T* Instance() {
        State& s = CurrentState();
        if (s.ShuttingDown) {
            Engine::Log::Warning("[Singleton] Instance '" + std::string(Engine::TypeNameOf<T>()) +
                                 "' already destroyed. Returning null.");
            return nullptr;
        }
        if (!s.InstanceRef) {
            T* found = Engine::SceneManager::FindObjectOfType<T>();
            if (found == nullptr) {
                Engine::GameObject& object = Engine::GameObject::Create(
                    std::string(ShortClassName(Engine::TypeNameOf<T>())));
                found = &object.AddComponent<T>();
                Engine::SceneManager::DontDestroyOnLoad(object);
            }
            s.InstanceRef = Engine::Ref<T>(found);
            if (!s.Initialized) {
                s.Initialized = true;
                static_cast<Singleton<T>*>(found)->Initialization();
            }
        }
        return s.InstanceRef.Get();
    }

    // True once the instance was destroyed or the application started quitting.
    static bool ShuttingDown() { return CurrentState().ShuttingDown; }

protected:
    // The subclass's one-time set-up.
    virtual void Initialization() {}
    // Hooks for subclasses, after the singleton's own bookkeeping.
    virtual void OnSingletonAwake() {}
    virtual void OnSingletonDestroy() {}
    virtual void OnSingletonQuit() {}

    void Awake() final {
        State& s = CurrentState();
        if (!s.Initialized) {
            s.Initialized = true;
            Initialization();
        }
        OnSingletonAwake();
    }
    void OnDestroy() final {
        CurrentState().ShuttingDown = true;
        OnSingletonDestroy();
    }
    void OnApplicationQuit() final {
        CurrentState().ShuttingDown = true;
        OnSingletonQuit();
    }

private:
    struct State {
        bool Initialized = false;
        bool ShuttingDown = false;
        Engine::Ref<T> InstanceRef;
    };
    // Static per class, but a new runtime (a new run of the application) starts it afresh.
    static State& CurrentState() {
        static Engine::PerRun<State> state;
        return state.Get();
    }
};

}  // namespace Brimlet::Utilities
