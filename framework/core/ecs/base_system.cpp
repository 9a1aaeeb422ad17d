// BaseSystem: the life of a system, from its catalog entry through its initializations.
#include "framework/core/ecs/base_system.h"

#include <algorithm>
#include <string>

#include "engine/tasks/routine.h"
#include "framework/core/ecs/ecs_world.h"

namespace Brimlet::Core::ECS {

// Carries a system through its life and keeps its EcsWorld entries in step. Awake gathers the
// declarations and enters the system in the catalog; OnEnable starts a routine that awaits
// Initialization before marking the system active. OnDisable takes back the active entry,
// OnDestroy the catalog entry.
bool BaseSystem::HasTag(std::string_view tag) const {
    return std::find(_tags.begin(), _tags.end(), tag) != _tags.end();
}

void BaseSystem::CheckRequiredSystems() const {
    EcsWorld* world = EcsWorld::Existing();
    if (world == nullptr) {
        return;
    }
    for (const SystemDeclarations::RequiredSystem& required : _declarations.RequiredSystems()) {
        // A missing system is only logged; this one keeps running.
        if (!world->CheckIfSystemCataloged(required.Type)) {
            ELogError("Missing required system: <b>" +
                          std::string(Utilities::ShortClassName(required.FullName)) + "</b>",
                      *this);
        }
    }
}

Engine::Task<> BaseSystem::Initialization() {
    co_await OnSystemEnable();
}

void BaseSystem::Awake() {
    _initialized.SetValue(false);
    CollectDeclarations(_declarations);
    _executionOrder = _declarations.HasExecutionOrder() ? _declarations.ExecutionOrder() : 0;
    for (const std::string& tag : _declarations.Tags()) {
        // A tag already held is not added twice.
        if (!HasTag(tag)) {
            _tags.push_back(tag);
        }
    }
    if (EcsWorld* world = EcsWorld::Live()) {
        world->AddSystemToCatalog(this, SystemType());
    }
    // Called last, so the declarations, tags and execution order are ready for it.
    OnSystemCreated();
}

void BaseSystem::OnEnable() {
    BeforeSystemEnable();
    // A routine ends when the system is disabled: an initialization still waiting then never
    // makes a disabled system active, and the next enabling starts afresh.
    Engine::StartRoutine(*this, EnableSequence());
}

Engine::Routine BaseSystem::EnableSequence() {
    co_await Initialization();
    if (EcsWorld* world = EcsWorld::Live()) {
        world->AddSystemToActive(*this);
    }
    // Set after the active entry is made, so with a live world, whoever waits for this value finds
    // the system already added.
    _initialized.SetValue(true);
}

void BaseSystem::Start() {
    CheckRequiredSystems();
}

void BaseSystem::OnDisable() {
    BeforeSystemDisable();
    // Cleared on each disabling, so anything kept here must be set up again at the next enabling.
    LifetimeDisposables.Clear();
    if (EcsWorld* world = EcsWorld::Existing()) {
        world->RemoveSystemFromActive(*this);
    }
    OnSystemDisable();
}

void BaseSystem::OnApplicationQuit() {
    LifetimeDisposables.Clear();
}

void BaseSystem::OnDestroy() {
    if (EcsWorld* world = EcsWorld::Existing()) {
        world->RemoveSystemFromCatalog(SystemType(), this);
    }
}

}  // namespace Brimlet::Core::ECS
