// EcsWorld, system side: the catalog, the sorted active list, the three passes, bulk enabling
// and the initialization waits.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/tasks/observable_waits.h"
#include "engine/tasks/waits.h"
#include "framework/core/ecs/base_system.h"
#include "framework/core/ecs/ecs_world.h"

namespace Brimlet::Core::ECS {
namespace {
// Keeps two lists of systems and drives the frame from them. The catalog holds one Ref per class
// and serves lookups, bulk switching and the initialization waits, the last two through a copied
// snapshot. The active list holds raw pointers in execution order, and the passes walk it, so a
// system must leave it before it is destroyed. RunPhase shares its cursor with the methods that
// add and remove active systems, which lets a hook change the list it is called from.
Engine::Task<> WaitInitialized(Engine::Ref<BaseSystem> system) {
    // A null Ref or an already initialized system completes here without suspending.
    if (BaseSystem* s = system.Get(); s != nullptr && !s->Initialized().Value()) {
        co_await Engine::FirstValue(s->Initialized(), [](bool initialized) { return initialized; });
    }
}
}  // namespace

// The returned pointer goes into the vector, so it holds only until the catalog next changes.
const EcsWorld::CatalogEntry* EcsWorld::FindCatalogEntry(std::type_index systemType) const {
    for (const CatalogEntry& entry : _systemsCatalog) {
        if (entry.Type == systemType) {
            return &entry;
        }
    }
    return nullptr;
}

void EcsWorld::AddSystemToCatalog(BaseSystem* system, std::type_index systemType) {
    if (system == nullptr) {
        throw std::invalid_argument("system");
    }
    // The first system of a class wins: a later one is logged and left out, without the exception
    // that null gets.
    if (FindCatalogEntry(systemType) != nullptr) {
        Engine::Log::Error(std::string("[SystemsContainer]: Couldn't add system to catalog ") +
                           std::string(Engine::RuntimeTypeName(typeid(*system))) + " -> " +
                           system->GetGameObject().Name() + "! " +
                           "Another instance of this system is already added.");
        return;
    }
    _systemsCatalog.push_back({systemType, Engine::Ref<BaseSystem>(system)});
}

void EcsWorld::RemoveSystemFromCatalog(std::type_index systemType, const BaseSystem* system) {
    auto it = std::find_if(_systemsCatalog.begin(), _systemsCatalog.end(),
                           [&](const CatalogEntry& e) { return e.Type == systemType; });
    if (it == _systemsCatalog.end()) {
        return;
    }
    // A rejected duplicate going away leaves the cataloged system in place.
    if (system != nullptr && it->System.Get() != nullptr && it->System.Get() != system) {
        return;
    }
    // Also reached when the entry's Ref already gives null, whichever system asked, so a dead
    // entry frees its class.
    _systemsCatalog.erase(it);
}

bool EcsWorld::CheckIfSystemCataloged(std::type_index systemType) const {
    return FindCatalogEntry(systemType) != nullptr;
}

bool EcsWorld::CheckIfSystemEnabled(std::type_index systemType) const {
    const CatalogEntry* entry = FindCatalogEntry(systemType);
    return entry != nullptr && entry->System && entry->System->Enabled();
}

BaseSystem* EcsWorld::CatalogedSystem(std::type_index systemType) const {
    const CatalogEntry* entry = FindCatalogEntry(systemType);
    return entry != nullptr ? entry->System.Get() : nullptr;
}

void EcsWorld::AddSystemToActive(BaseSystem& system) {
    if (std::find(_activeSystems.begin(), _activeSystems.end(), &system) != _activeSystems.end()) {
        return;
    }
    // Behind every system of the same order: systems of equal order keep their joining order.
    auto at = std::upper_bound(
        _activeSystems.begin(), _activeSystems.end(), system._executionOrder,
        [](int8_t order, const BaseSystem* s) { return order < s->_executionOrder; });
    // With active orders 0, 0, 5, a joining 0 gets index 2.
    const int index = static_cast<int>(at - _activeSystems.begin());
    _activeSystems.insert(at, &system);
    // An insert at or before the cursor pushes the running system one place on; the cursor
    // follows, or the loop would call that system twice. Such a newcomer first runs in the next
    // phase, while one inserted behind the cursor is still reached in this one.
    if (_runningPhase && index <= _phaseCursor) {
        ++_phaseCursor;
    }
}

void EcsWorld::RemoveSystemFromActive(BaseSystem& system) {
    auto it = std::find(_activeSystems.begin(), _activeSystems.end(), &system);
    if (it == _activeSystems.end()) {
        return;
    }
    const int index = static_cast<int>(it - _activeSystems.begin());
    _activeSystems.erase(it);
    // A system at index 2 removing itself sets the cursor from 2 to 1, and the loop's increment
    // returns it to 2, where the next system now stands. At index 0 the cursor is briefly -1, so
    // it has to be signed.
    if (_runningPhase && index <= _phaseCursor) {
        --_phaseCursor;
    }
}

void EcsWorld::RunPhase(Hook hook) {
    _runningPhase = true;
    // The size is read again each turn because hooks may change the list. There is a single
    // cursor, so a hook must not start another phase.
    for (_phaseCursor = 0; _phaseCursor < static_cast<int>(_activeSystems.size()); ++_phaseCursor) {
        (_activeSystems[static_cast<size_t>(_phaseCursor)]->*hook)();
    }
    _runningPhase = false;
}

void EcsWorld::Update() {
    // Each phase ends for the whole list before the next begins, so one system's update follows
    // the pre-updates of the others too.
    RunPhase(&BaseSystem::OnSystemPreUpdate);
    RunPhase(&BaseSystem::OnSystemUpdate);
    RunPhase(&BaseSystem::OnSystemPostUpdate);
}

void EcsWorld::FixedUpdate() {
    RunPhase(&BaseSystem::OnSystemPreFixedUpdate);
    RunPhase(&BaseSystem::OnSystemFixedUpdate);
    RunPhase(&BaseSystem::OnSystemPostFixedUpdate);
}

void EcsWorld::LateUpdate() {
    RunPhase(&BaseSystem::OnSystemPreLateUpdate);
    RunPhase(&BaseSystem::OnSystemLateUpdate);
    RunPhase(&BaseSystem::OnSystemPostLateUpdate);
    // Matching comes after the last late hook, so component changes made by the late hooks are in
    // the archetypes before the registration hooks run.
    CheckEntitiesRegistrationUpdates();
    RunPhase(&BaseSystem::OnSystemUpdateEntitiesRegistration);
}

// Copies the Refs so that callers can switch or await systems while the catalog itself changes.
// Dead entries are left out, and tag is ignored unless byTag is set.
std::vector<Engine::Ref<BaseSystem>> EcsWorld::CatalogSnapshot(std::string_view tag,
                                                               bool byTag) const {
    std::vector<Engine::Ref<BaseSystem>> snapshot;
    snapshot.reserve(_systemsCatalog.size());
    for (const CatalogEntry& entry : _systemsCatalog) {
        if (BaseSystem* system = entry.System.Get()) {
            if (!byTag || system->HasTag(tag)) {
                snapshot.emplace_back(system);
            }
        }
    }
    return snapshot;
}

void EcsWorld::DisableSystemsWithTag(std::string_view tag) {
    for (const Engine::Ref<BaseSystem>& system : CatalogSnapshot(tag, true)) {
        // Tested again because a system alive in the snapshot may be gone by its turn.
        if (system) {
            system->SetEnabled(false);
        }
    }
}

void EcsWorld::EnableSystemsWithTag(std::string_view tag) {
    for (const Engine::Ref<BaseSystem>& system : CatalogSnapshot(tag, true)) {
        if (system) {
            system->SetEnabled(true);
        }
    }
}

void EcsWorld::DisableAllRegisteredSystems() {
    for (const Engine::Ref<BaseSystem>& system : CatalogSnapshot({}, false)) {
        if (system) {
            system->SetEnabled(false);
        }
    }
}

void EcsWorld::EnableAllRegisteredSystems() {
    for (const Engine::Ref<BaseSystem>& system : CatalogSnapshot({}, false)) {
        if (system) {
            system->SetEnabled(true);
        }
    }
}

// The waits look the world up again after every suspension: it may be gone by then.
Engine::Task<> EcsWorld::AllSystemsInitializationAwaiter() {
    if (_systemsCatalog.empty()) {
        co_await Engine::NextFrame();
    }
    EcsWorld* world = Existing();
    if (world == nullptr) {
        co_return;
    }
    // Awaited one after another; systems cataloged after the snapshot are not waited for.
    for (Engine::Ref<BaseSystem> system : world->CatalogSnapshot({}, false)) {
        co_await WaitInitialized(std::move(system));
    }
}

// The tag is taken by value because it is read again after the suspension.
Engine::Task<> EcsWorld::SystemsWithTagInitializationAwaiter(std::string tag) {
    if (CatalogSnapshot(tag, true).empty()) {
        co_await Engine::NextFrame();
    }
    EcsWorld* world = Existing();
    if (world == nullptr) {
        co_return;
    }
    for (Engine::Ref<BaseSystem> system : world->CatalogSnapshot(tag, true)) {
        co_await WaitInitialized(std::move(system));
    }
}

// fullName is only a view, so its characters must outlive the wait.
Engine::Task<> EcsWorld::SystemInitializationAwaiter(std::type_index systemType,
                                                     std::string_view fullName) {
    if (!CheckIfSystemCataloged(systemType)) {
        co_await Engine::NextFrame();
    }
    EcsWorld* world = Existing();
    BaseSystem* system = world != nullptr ? world->CatalogedSystem(systemType) : nullptr;
    if (system == nullptr) {
        Engine::Log::Error("System " + std::string(fullName) + " is not cataloged.");
        co_return;
    }
    co_await WaitInitialized(Engine::Ref<BaseSystem>(system));
}

}  // namespace Brimlet::Core::ECS
