// BaseSystem: a scene script holding game rules, cataloged by the world, initialized on every
// enabling and then run by the world's passes instead of the engine's per-frame calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/reactive/observable_value.h"
#include "engine/reactive/subscription_bag.h"
#include "engine/tasks/routine.h"
#include "engine/tasks/task.h"
#include "framework/core/ecs/system_declarations.h"
#include "framework/utilities/mb_system_with_log.h"

namespace Brimlet::Core::ECS {

class EcsWorld;

class BaseSystem : public Utilities::MBSystemWithLog {
    ENGINE_TYPE(Brimlet::Core::ECS::BaseSystem, Utilities::MBSystemWithLog)
public:
    // Position in the world's active list; lower runs first.
    int8_t ExecutionOrder() const { return _executionOrder; }
    const std::vector<std::string>& Tags() const { return _tags; }
    bool HasTag(std::string_view tag) const;
    // True from the end of the first successful initialization on.
    const Engine::ObservableValue<bool>& Initialized() const { return _initialized; }
    std::type_index SystemType() const { return std::type_index(typeid(*this)); }

    // Logs each system class declared with RequireAnotherSystems that is not cataloged. Runs on
    // the system's first frame, when the objects of its scene exist.
    void CheckRequiredSystems() const;

    // Adds every system class marked with BRIMLET_REGISTER_SYSTEM_AUTOMATICALLY to the world's
    // object, unless its class is cataloged already.
    static void RegisterAutomatically();
    // Runs RegisterAutomatically once, when the application has loaded its first scene. The
    // application's start-up calls this once per run.
    static void RegisterAutomaticallyOnFirstSceneLoad();
    // Framework side of the marking macro.
    static void MarkForAutomaticRegistration(std::type_index type, std::string_view fullName,
                                             std::function<void(Engine::GameObject&)> add);

protected:
    BaseSystem() = default;

    // Subscriptions that live while the system is enabled.
    Engine::SubscriptionBag LifetimeDisposables;

    // The asynchronous part of every enabling; the system joins the passes when it completes.
    virtual Engine::Task<> OnSystemEnable() { co_return; }
    // Every disabling, after the system left the passes and LifetimeDisposables were cleared.
    virtual void OnSystemDisable() {}

    virtual void OnSystemPreUpdate() {}
    virtual void OnSystemUpdate() {}
    virtual void OnSystemPostUpdate() {}
    virtual void OnSystemPreFixedUpdate() {}
    virtual void OnSystemFixedUpdate() {}
    virtual void OnSystemPostFixedUpdate() {}
    virtual void OnSystemPreLateUpdate() {}
    virtual void OnSystemLateUpdate() {}
    virtual void OnSystemPostLateUpdate() {}
    // At the end of the late pass, after the world re-matched the entities.
    virtual void OnSystemUpdateEntitiesRegistration() {}

    // The initialization run at every enabling; awaits OnSystemEnable.
    virtual Engine::Task<> Initialization();

    // Filled by BRIMLET_SYSTEM; see system_declarations.h.
    virtual void CollectDeclarations(SystemDeclarations&) const {}
    const SystemDeclarations& Declarations() const { return _declarations; }

    // Extension points of the framework's own system bases, around the engine's calls.
    virtual void OnSystemCreated() {}
    virtual void BeforeSystemEnable() {}
    virtual void BeforeSystemDisable() {}

    void Awake() final;
    void OnEnable() final;
    void Start() final;
    void OnDisable() final;
    void OnApplicationQuit() final;
    void OnDestroy() final;

private:
    friend class EcsWorld;

    Engine::Routine EnableSequence();

    int8_t _executionOrder = 0;
    std::vector<std::string> _tags;
    Engine::ObservableValue<bool> _initialized{false};
    SystemDeclarations _declarations;
};

namespace detail {
template <class T>
struct AutomaticRegistration {
    AutomaticRegistration() {
        BaseSystem::MarkForAutomaticRegistration(
            std::type_index(typeid(T)), Engine::TypeNameOf<T>(),
            [](Engine::GameObject& object) { object.AddComponent<T>(); });
    }
};
}  // namespace detail

}  // namespace Brimlet::Core::ECS

// At namespace scope, once per marked concrete system class (fully qualified name).
#define BRIMLET_REGISTER_SYSTEM_AUTOMATICALLY(Class)                                    \
    namespace {                                                                         \
    const ::Brimlet::Core::ECS::detail::AutomaticRegistration<Class> BRIMLET_AUTO_NAME( \
        brimletAutomaticRegistration_, __LINE__);                                       \
    }
#define BRIMLET_AUTO_NAME(prefix, line) BRIMLET_AUTO_NAME_JOIN(prefix, line)
#define BRIMLET_AUTO_NAME_JOIN(prefix, line) prefix##line
