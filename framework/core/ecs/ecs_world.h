// EcsWorld: the scene singleton that registers entities, caches archetypes, catalogs systems and
// runs the systems' passes each frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/tasks/task.h"
#include "framework/core/ecs/component_type_set.h"
#include "framework/core/ecs/ecs_read_only_list.h"
#include "framework/core/ecs/entities_archetype.h"
#include "framework/utilities/singleton.h"

namespace Brimlet::Core::ECS {

class BaseSystem;
class Entity;

class EcsWorld final : public Utilities::Singleton<EcsWorld> {
    ENGINE_TYPE(Brimlet::Core::ECS::EcsWorld, Utilities::Singleton<EcsWorld>)
public:
    static constexpr int RegisteredEntitiesCacheSize = 512;
    static constexpr int EntitiesArchetypesDefaultCacheSize = 256;

    // Instance() without the warning: null while shutting down, otherwise found or created.
    static EcsWorld* Live() { return LiveHolds() ? s_liveWorld : FindLive(); }
    // The world if one exists and is not shutting down; never creates one.
    static EcsWorld* Existing() { return LiveHolds() ? s_liveWorld : FindExisting(); }

    ~EcsWorld() override;

    // ---- Entities and archetypes ----

    // The number of a component class in this run: 0, 1, 2, ... in order of first use.
    template <class T>
    static int GetEntityComponentID() {
        return GetEntityComponentID(ComponentTypeOf<T>());
    }
    static int GetEntityComponentID(ComponentType type);

    // The archetype of the pair of set objects, created on first request. The key is the
    // identity of the two objects, not their content: each caller with its own sets gets its
    // own archetype. An archetype nobody holds any more is dropped, so sets made later at the
    // same addresses get one of their own content. Null sets are invalid arguments.
    std::shared_ptr<EntitiesArchetype> GetArchetype(
        const ComponentTypeSet* requiredComponentsTypes,
        const ComponentTypeSet* excludedComponentsTypes);

    const EcsReadOnlyList<Entity*>& RegisteredEntities() const { return _registeredEntities; }
    size_t ArchetypeCount() const { return _liveArchetypes; }
    bool NeedToUpdateEntitiesRegistration() const { return _needToUpdateEntitiesRegistration; }

    // ---- Systems ----

    // Enters `system` under `systemType`; a second system of a cataloged class is an error.
    void AddSystemToCatalog(BaseSystem* system, std::type_index systemType);
    // Removes the class, if `system` (when given) is the one cataloged under it.
    void RemoveSystemFromCatalog(std::type_index systemType, const BaseSystem* system = nullptr);
    bool CheckIfSystemCataloged(std::type_index systemType) const;
    // Cataloged and its enabled flag set.
    bool CheckIfSystemEnabled(std::type_index systemType) const;
    BaseSystem* CatalogedSystem(std::type_index systemType) const;

    // The active list stays sorted by execution order; a system joins behind those of its order.
    void AddSystemToActive(BaseSystem& system);
    void RemoveSystemFromActive(BaseSystem& system);
    const std::vector<BaseSystem*>& ActiveSystems() const { return _activeSystems; }

    void DisableSystemsWithTag(std::string_view tag);
    void EnableSystemsWithTag(std::string_view tag);
    void DisableAllRegisteredSystems();
    void EnableAllRegisteredSystems();

    // Completes when the system of class T is initialized (or, if T is still not cataloged
    // after one frame, with an error).
    template <class T>
    Engine::Task<> SystemInitializationAwaiter() {
        return SystemInitializationAwaiter(std::type_index(typeid(T)), Engine::TypeNameOf<T>());
    }
    Engine::Task<> SystemInitializationAwaiter(std::type_index systemType,
                                               std::string_view fullName);
    Engine::Task<> SystemsWithTagInitializationAwaiter(std::string tag);
    Engine::Task<> AllSystemsInitializationAwaiter();

protected:
    void Initialization() override;
    void OnSingletonQuit() override;
    void OnSingletonDestroy() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    friend class Entity;
    friend class EntityComponent<>;

    struct ArchetypeEntry {
        const ComponentTypeSet* Required;
        const ComponentTypeSet* Excluded;
        std::shared_ptr<EntitiesArchetype> Archetype;
    };
    struct CatalogEntry {
        std::type_index Type;
        Engine::Ref<BaseSystem> System;
    };
    using Hook = void (BaseSystem::*)();

    // The world of the current run from its initialization until it quits or is destroyed:
    // every enabling and disabling of a component asks for it.
    static inline EcsWorld* s_liveWorld = nullptr;
    static inline const Engine::Runtime* s_liveRun = nullptr;
    static bool LiveHolds() {
        return s_liveWorld != nullptr && s_liveRun == Engine::Runtime::TryCurrent();
    }
    static void SetLive(EcsWorld* world) {
        s_liveWorld = world;
        s_liveRun = world != nullptr ? Engine::Runtime::TryCurrent() : nullptr;
    }
    static EcsWorld* FindLive();
    static EcsWorld* FindExisting();

    void RegisterEntity(Entity& entity);
    void UnregisterEntity(Entity& entity);
    // Gives the entity's world number back for reuse (it is being destroyed).
    void ReleaseNumber(Entity& entity);
    // `atOnce`: leavings are told at once (the component that made them is going).
    void UpdateEntityRegistration(Entity& entity, bool forced, bool atOnce = false);
    void CheckEntitiesRegistrationUpdates();
    void MarkEntityForUpdate(Entity& entity);
    // Matches a changed entity now, its leavings told at once: the component that changed it
    // is about to go, and whoever watched it must see it before.
    void MatchAtOnce(Entity& entity);
    void SetChanged(int registeredIndex, bool changed);
    // The position of the first changed registered entity at or after `from`, or the count.
    size_t NextChanged(size_t from) const;
    void DropReleasedArchetypes();
    // Some live archetype's filter names the class.
    bool NamesClass(int id) const {
        return static_cast<size_t>(id) < _archetypesByComponent.size() &&
               !_archetypesByComponent[static_cast<size_t>(id)].None();
    }
    // Some class that differs between the two sets is named by an archetype's filter.
    bool NamesAny(const BitSet& now, const BitSet& before) const;
    void CheckArchetype(size_t number, Entity& entity, bool forced, bool atOnce);
    // Of the archetypes numbered 32 * `word` + each bit of `numbers`, those whose membership of
    // the entity differs from what its components ask, as bits of the same word.
    uint32_t Flips(const Entity& entity, size_t word, uint32_t numbers) const;
    // Matches the entity against the candidate archetypes in number order. Which of them change
    // is decided a word at a time before any signal (most candidates change nothing), and
    // decided again when a subscriber changes the entity meanwhile.
    void MatchCandidates(Entity& entity, const BitSet& candidates, bool atOnce);

    // Calls `hook` on every active system in list order. Systems joining or leaving meanwhile
    // shift the cursor, so nobody is called twice or skipped.
    void RunPhase(Hook hook);
    std::vector<Engine::Ref<BaseSystem>> CatalogSnapshot(std::string_view tag, bool byTag) const;
    const CatalogEntry* FindCatalogEntry(std::type_index systemType) const;

    EcsReadOnlyList<Entity*> _registeredEntities{RegisteredEntitiesCacheSize};
    std::vector<BaseSystem*> _activeSystems;
    std::vector<ArchetypeEntry> _existingArchetypes;  // by number; a dropped one is null
    // The filters' masks by archetype number, 32 archetypes a block (one word of candidates),
    // for deciding a whole word of candidates at once.
    struct FilterBlock {
        uint32_t Live = 0;     // numbers in use (not dropped)
        uint32_t General = 0;  // filters naming classes numbered 32 or above: full masks
        std::array<uint32_t, 32> Required{};  // first words of the masks
        std::array<uint32_t, 32> Excluded{};
    };
    std::vector<FilterBlock> _filters;
    size_t _liveArchetypes = 0;
    // Archetype numbers by component number: those whose filter names the class.
    std::vector<BitSet> _archetypesByComponent;
    // The archetypes to look at, one set per depth: a subscriber may match another entity
    // while one is being matched.
    std::vector<std::unique_ptr<BitSet>> _scratchArchetypes;
    size_t _scratchDepth = 0;
    // Bit i: the registered entity at position i changed since it was last matched. The
    // end-of-frame pass reads it in position order, as a walk over every entity would meet
    // them, at a word per 64 entities.
    std::vector<uint64_t> _changedEntities;
    // Entity world numbers: the next never given, and those given back.
    int _nextNumber = 0;
    std::vector<int> _freeNumbers;
    uint64_t _serial = 0;
    std::vector<CatalogEntry> _systemsCatalog;  // in catalog order
    bool _needToUpdateEntitiesRegistration = false;
    bool _runningPhase = false;
    int _phaseCursor = 0;
};

}  // namespace Brimlet::Core::ECS
