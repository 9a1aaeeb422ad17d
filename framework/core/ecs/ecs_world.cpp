// EcsWorld, entity side: component numbering, entity registration, archetypes and the
// end-of-frame re-matching.
#include "framework/core/ecs/ecs_world.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "framework/core/ecs/entity.h"

namespace Brimlet::Core::ECS {
namespace {
struct Numbering {
    std::unordered_map<ComponentType, int> Ids;
};
Engine::PerRun<Numbering>& CurrentNumbering() {
    static Engine::PerRun<Numbering> numbering;
    return numbering;
}
Engine::PerRun<Engine::Ref<EcsWorld>>& CurrentWorld() {
    static Engine::PerRun<Engine::Ref<EcsWorld>> world;
    return world;
}
}  // namespace

namespace detail {
// Numbers run densely from 0: the size passed to `try_emplace` is read before the insertion, so
// the first class gets 0 and the second 1. For a class already present nothing is inserted and its
// first number comes back. Bit sets and `_archetypesByComponent` are indexed by these numbers, so
// they must not change during a run.
int ComponentNumber(ComponentType type) {
    auto& ids = CurrentNumbering().Get().Ids;
    return ids.try_emplace(type, static_cast<int>(ids.size())).first->second;
}
}  // namespace detail

int EcsWorld::GetEntityComponentID(ComponentType type) {
    return detail::ComponentNumber(type);
}

// Slow path of `Live()`, taken when the cached pointer does not hold. `Instance()` may create a
// world, so shutdown is tested first.
EcsWorld* EcsWorld::FindLive() {
    return ShuttingDown() ? nullptr : Instance();
}

// Reads the per-run reference instead of calling `Instance()`, so asking never creates a world.
EcsWorld* EcsWorld::FindExisting() {
    return ShuttingDown() ? nullptr : CurrentWorld().Get().Get();
}

EcsWorld::~EcsWorld() {
    // Another world may have become the live one by now; only the world that is still cached may
    // clear the pointer.
    if (s_liveWorld == this) {
        SetLive(nullptr);
    }
}

void EcsWorld::Initialization() {
    static uint64_t worlds = 0;
    // The serial tells worlds apart, starting at 1. Entities remember the serial under which they
    // were numbered, so a number from an earlier world is recognised as stale in `RegisterEntity`
    // and `ReleaseNumber`.
    _serial = ++worlds;
    CurrentWorld().Get() = Engine::Ref<EcsWorld>(this);
    SetLive(this);
    _activeSystems.reserve(64);
    _existingArchetypes.reserve(64);
    _systemsCatalog.reserve(64);
}

void EcsWorld::OnSingletonQuit() {
    // The cached pointer goes first, so that code reached from the disposals below no longer gets
    // this world through the fast path.
    SetLive(nullptr);
    for (ArchetypeEntry& entry : _existingArchetypes) {
        if (entry.Archetype != nullptr) {
            entry.Archetype->Dispose();
        }
    }
}

void EcsWorld::OnSingletonDestroy() {
    SetLive(nullptr);
    CurrentWorld().Get() = nullptr;
}

void EcsWorld::DropReleasedArchetypes() {
    for (ArchetypeEntry& entry : _existingArchetypes) {
        // A use count of 1 means that only this cache still holds the archetype.
        if (entry.Archetype != nullptr && entry.Archetype.use_count() == 1) {
            const int number = entry.Archetype->Index();
            entry.Archetype->Dispose();
            entry.Archetype->ForEachNamedComponent(
                [&](int id) { _archetypesByComponent[static_cast<size_t>(id)].ClearBit(number); });
            // The entry is emptied, not erased: an archetype's number is its position here, and
            // erasing would shift the numbers that entities, filters and component lists use for
            // the later ones.
            entry = {nullptr, nullptr, nullptr};
            // Number 37 lives in block 1 (37 >> 5) at bit 5 (37 & 31). With its live bit cleared,
            // `Flips` never looks at the emptied entry.
            _filters[static_cast<size_t>(number) >> 5].Live &= ~(1u << (number & 31));
            --_liveArchetypes;
        }
    }
}

std::shared_ptr<EntitiesArchetype> EcsWorld::GetArchetype(
    const ComponentTypeSet* requiredComponentsTypes,
    const ComponentTypeSet* excludedComponentsTypes) {
    if (requiredComponentsTypes == nullptr) {
        throw std::invalid_argument("requiredComponentsTypes");
    }
    if (excludedComponentsTypes == nullptr) {
        throw std::invalid_argument("excludedComponentsTypes");
    }
    // A set's address is only its identity while someone holds what it asked for.
    DropReleasedArchetypes();
    for (const ArchetypeEntry& entry : _existingArchetypes) {
        if (entry.Archetype != nullptr && entry.Required == requiredComponentsTypes &&
            entry.Excluded == excludedComponentsTypes) {
            return entry.Archetype;
        }
    }
    BitSet required;
    for (ComponentType type : *requiredComponentsTypes) {
        required.SetBit(GetEntityComponentID(type));
    }
    BitSet excluded;
    for (ComponentType type : *excludedComponentsTypes) {
        excluded.SetBit(GetEntityComponentID(type));
    }
    // Numbers of dropped archetypes are not handed out again; a new archetype always goes at the
    // end, which must agree with the `push_back` below.
    const int number = static_cast<int>(_existingArchetypes.size());
    // Filters naming classes numbered below 32 only are matched on the first word alone.
    const bool oneWord = required.WordCount() == 1 && excluded.WordCount() == 1;
    if (_filters.size() <= static_cast<size_t>(number) >> 5) {
        _filters.emplace_back();
    }
    FilterBlock& block = _filters[static_cast<size_t>(number) >> 5];
    const uint32_t bit = 1u << (number & 31);
    block.Live |= bit;
    block.General = oneWord ? block.General & ~bit : block.General | bit;
    // Both first words have to be copied before the masks are moved into the archetype. They are
    // stored for general filters too, but `Flips` reads them only where the `General` bit is
    // clear.
    block.Required[static_cast<size_t>(number & 31)] = required.Word(0);
    block.Excluded[static_cast<size_t>(number & 31)] = excluded.Word(0);
    auto archetype = std::make_shared<EntitiesArchetype>(
        number, std::move(required), std::move(excluded), EntitiesArchetypesDefaultCacheSize);
    // Files the archetype under each class it requires or excludes, since a change to either kind
    // can alter a match. `UpdateEntityRegistration` finds its candidates through these sets.
    archetype->ForEachNamedComponent([&](int id) {
        if (_archetypesByComponent.size() <= static_cast<size_t>(id)) {
            _archetypesByComponent.resize(static_cast<size_t>(id) + 1);
        }
        _archetypesByComponent[static_cast<size_t>(id)].SetBit(number);
    });
    // Entities already registered are matched here directly, because later passes look only at
    // entities that changed.
    for (int i = 0; i < _registeredEntities.Count(); ++i) {
        Entity& entity = *_registeredEntities[i];
        if (archetype->CheckIfSuitable(entity._componentsBitSet)) {
            archetype->AddEntity(entity);
        }
    }
    _existingArchetypes.push_back({requiredComponentsTypes, excludedComponentsTypes, archetype});
    ++_liveArchetypes;
    return archetype;
}

// Position 70 is bit 6 of word 1. The word must exist already; `RegisterEntity` grows the vector
// before it sets a bit.
void EcsWorld::SetChanged(int registeredIndex, bool changed) {
    const auto word = static_cast<size_t>(registeredIndex) >> 6;
    const uint64_t bit = uint64_t{1} << (registeredIndex & 63);
    if (changed) {
        _changedEntities[word] |= bit;
    } else {
        _changedEntities[word] &= ~bit;
    }
}

void EcsWorld::RegisterEntity(Entity& entity) {
    if (entity._registeredIndex >= 0) {
        return;
    }
    // An entity that kept its number from this world skips this block. Otherwise its membership
    // bits are cleared, as they would refer to archetype numbers of another world, and a returned
    // number is preferred to a new one, which keeps the vectors indexed by it short.
    if (entity._worldNumber < 0 || entity._numberingWorld != _serial) {
        entity._numberingWorld = _serial;
        entity._memberOf.ClearAll();
        ++entity._stateVersion;
        if (!_freeNumbers.empty()) {
            entity._worldNumber = _freeNumbers.back();
            _freeNumbers.pop_back();
        } else {
            entity._worldNumber = _nextNumber++;
        }
    }
    entity._registeredIndex = _registeredEntities.Count();
    _registeredEntities.Add(&entity);
    // Rounds up to whole words: 64 entities need one word, 65 need two. Growth at least doubles
    // the vector, so registering many entities rarely resizes it.
    const auto words = (static_cast<size_t>(_registeredEntities.Count()) + 63) / 64;
    if (_changedEntities.size() < words) {
        _changedEntities.resize(std::max(words, _changedEntities.size() * 2), 0);
    }
    // There is no earlier match to compare with, so the next update must try every archetype. The
    // changed bit then takes over a change marked while the entity was unregistered, when
    // `MarkEntityForUpdate` had no position to set it at.
    entity._matchFresh = true;
    SetChanged(entity._registeredIndex, entity._needToUpdateRegistration);
}

void EcsWorld::UnregisterEntity(Entity& entity) {
    const int index = entity._registeredIndex;
    if (index >= 0) {
        entity._registeredIndex = -1;
        const int last = _registeredEntities.Count() - 1;
        SetChanged(index, false);
        _registeredEntities.RemoveAt(index);
        // Removal moved the last entity into the gap, so its stored position and its changed bit
        // must follow. With index 3 and last 70, bit 70 is read, cleared and written to bit 3;
        // otherwise a pending change would be lost or credited to whoever takes position 70 next.
        if (index < last) {
            Entity& moved = *_registeredEntities[index];
            moved._registeredIndex = index;
            const bool changed =
                (_changedEntities[static_cast<size_t>(last) >> 6] >> (last & 63)) & 1u;
            SetChanged(last, false);
            SetChanged(index, changed);
        }
    }
    // Runs after the list and the bits agree again, because the leaving signals can reach code
    // that uses the world. It runs for an unregistered entity as well, ending any membership still
    // left.
    UpdateEntityRegistration(entity, true);
}

void EcsWorld::ReleaseNumber(Entity& entity) {
    // A member of something keeps its number: archetypes still file it under that number.
    if (entity._worldNumber < 0 || entity._numberingWorld != _serial ||
        entity._registeredIndex >= 0 || !entity._memberOf.None()) {
        return;
    }
    // The number may go to another entity at once, so the entity's own copy is set to -1; that
    // also stops a second release from queuing it twice.
    _freeNumbers.push_back(entity._worldNumber);
    entity._worldNumber = -1;
}

// The flag is raised even for an unregistered entity; its changed bit is set when it registers.
void EcsWorld::MarkEntityForUpdate(Entity& entity) {
    _needToUpdateEntitiesRegistration = true;
    if (entity._registeredIndex >= 0) {
        SetChanged(entity._registeredIndex, true);
    }
}

void EcsWorld::CheckArchetype(size_t number, Entity& entity, bool forced, bool atOnce) {
    if (number < _existingArchetypes.size()) {
        // Looked up afresh by number on each call, since a dropped archetype leaves a null entry.
        if (EntitiesArchetype* archetype = _existingArchetypes[number].Archetype.get()) {
            archetype->CheckEntityUpdate(entity, forced, atOnce);
        }
    }
}

// Brings an entity's memberships in line with its components by the cheapest of four routes: leave
// everything, try every archetype, do nothing, or try only those whose filter names a changed
// class. `_matchedBits` is the component set at the last match, and the difference from it selects
// the candidates.
void EcsWorld::UpdateEntityRegistration(Entity& entity, bool forced, bool atOnce) {
    // By number throughout: a subscriber may make the world create another archetype meanwhile.
    if (forced) {
        // Leaving the world: every archetype it is in, in archetype order.
        entity._memberOf.ForEachSetBit(
            [&](int number) { CheckArchetype(static_cast<size_t>(number), entity, true, atOnce); });
        entity._matchedBits.ClearAll();
        entity._matchFresh = true;
    } else if (entity._matchFresh) {
        entity._matchFresh = false;
        entity._matchedBits = entity._componentsBitSet;
        // A full walk is needed because a filter that names no class, or only excludes classes,
        // can suit an entity with no component change pointing to it. The size is read again on
        // each round, so archetypes created by subscribers are visited too.
        for (size_t i = 0; i < _existingArchetypes.size(); ++i) {
            CheckArchetype(i, entity, false, atOnce);
        }
    } else if (!NamesAny(entity._componentsBitSet, entity._matchedBits)) {
        entity._matchedBits = entity._componentsBitSet;  // no archetype can change
    } else {
        // Only archetypes naming a class that changed since the last match can change.
        if (_scratchDepth == _scratchArchetypes.size()) {
            _scratchArchetypes.push_back(std::make_unique<BitSet>());
        }
        // Each nested match takes its own set, so a subscriber matching another entity cannot
        // overwrite the candidates still being walked. The sets are held by pointer, so this
        // reference stays valid if the vector grows meanwhile.
        BitSet& numbers = *_scratchArchetypes[_scratchDepth++];
        numbers.ClearAll();
        entity._componentsBitSet.ForEachDifference(entity._matchedBits, [&](int id) {
            if (static_cast<size_t>(id) < _archetypesByComponent.size()) {
                numbers.UnionWith(_archetypesByComponent[static_cast<size_t>(id)]);
            }
        });
        // Recorded before any signal, so a change a subscriber makes during matching still counts
        // as a difference from this snapshot.
        entity._matchedBits = entity._componentsBitSet;
        MatchCandidates(entity, numbers, atOnce);
        --_scratchDepth;
    }
    entity._needToUpdateRegistration = false;
}

bool EcsWorld::NamesAny(const BitSet& now, const BitSet& before) const {
    bool named = false;
    // The walk over the differences is not cut short; once `named` is true, the remaining classes
    // are skipped cheaply.
    now.ForEachDifference(before, [&](int id) { named = named || NamesClass(id); });
    return named;
}

uint32_t EcsWorld::Flips(const Entity& entity, size_t word, uint32_t numbers) const {
    if (word >= _filters.size()) {
        return 0;
    }
    const FilterBlock& block = _filters[word];
    // Dropped archetypes are masked out here, which is why the general loop below can use the
    // archetype pointer without a null test.
    numbers &= block.Live;
    const uint32_t bits = entity._componentsBitSet.Word(0);
    uint32_t suitable = 0;
    for (uint32_t one = numbers & ~block.General; one != 0; one &= one - 1) {
        const int bit = __builtin_ctz(one);
        const auto i = static_cast<size_t>(bit);
        // Both terms must be zero: no excluded class present, no required class absent. With
        // Required 0b0011 and Excluded 0b0100, components 0b1011 give 0 and fit, while 0b0111
        // leave 0b0100 and do not.
        const bool fits = ((block.Excluded[i] & bits) | (block.Required[i] & ~bits)) == 0;
        suitable |= static_cast<uint32_t>(fits) << bit;
    }
    for (uint32_t general = numbers & block.General; general != 0; general &= general - 1) {
        const int bit = __builtin_ctz(general);
        const size_t number = (word << 5) + static_cast<size_t>(bit);
        const bool fits =
            _existingArchetypes[number].Archetype->CheckIfSuitable(entity._componentsBitSet);
        suitable |= static_cast<uint32_t>(fits) << bit;
    }
    // Suitable 0b0110 against membership 0b0011 gives 0b0101: the entity leaves archetype 0 of the
    // word and joins archetype 2. The final mask drops memberships that were not asked about.
    return (suitable ^ entity._memberOf.Word(word)) & numbers;
}

void EcsWorld::MatchCandidates(Entity& entity, const BitSet& candidates, bool atOnce) {
    for (size_t word = 0; word < candidates.WordCount(); ++word) {
        const uint32_t numbers = candidates.Word(word);
        if (numbers == 0) {
            continue;
        }
        uint32_t flips = Flips(entity, word, numbers);
        // Leaving writes into the archetype's list at the entity's slot, far from the last one:
        // those lines are fetched for all leavings of the word before the first is made.
        for (uint32_t rest = flips & entity._memberOf.Word(word); rest != 0; rest &= rest - 1) {
            const auto number = (word << 5) + static_cast<size_t>(__builtin_ctz(rest));
            _existingArchetypes[number].Archetype->PrefetchSlotOf(entity);
        }
        while (flips != 0) {
            const int bit = __builtin_ctz(flips);
            const size_t number = (word << 5) + static_cast<size_t>(bit);
            const uint32_t version = entity._stateVersion;
            // Decided above on the entity as it is now; only a subscriber dropping the
            // archetype meanwhile (by releasing its system) leaves nothing to act on.
            if (EntitiesArchetype* archetype = _existingArchetypes[number].Archetype.get()) {
                // A flip means that membership is wrong, so the current membership bit alone tells
                // whether to leave or to join.
                if ((entity._memberOf.Word(word) >> bit) & 1u) {
                    archetype->RemoveEntity(entity, atOnce);
                } else {
                    archetype->AddEntity(entity);
                }
            }
            flips &= flips - 1;
            // An undisturbed join or leave is expected to raise the version by exactly one. Any
            // other value, including no change because the archetype was gone, makes the remaining
            // decisions stale.
            if (entity._stateVersion != version + 1) {
                // A subscriber changed the entity: the rest of the word is decided again.
                const uint32_t later = bit == BitSet::BitSize ? 0u : numbers & (~0u << (bit + 1));
                flips = Flips(entity, word, later);
            }
        }
    }
}

void EcsWorld::MatchAtOnce(Entity& entity) {
    if (entity._registeredIndex < 0 || !entity._needToUpdateRegistration) {
        return;
    }
    // The change is dealt with here, so the end-of-frame pass need not stop at this position.
    SetChanged(entity._registeredIndex, false);
    UpdateEntityRegistration(entity, false, true);
}

size_t EcsWorld::NextChanged(size_t from) const {
    const auto count = static_cast<size_t>(_registeredEntities.Count());
    while (from < count) {
        const size_t word = from >> 6;
        // The shift hides positions before `from` within its word: from 70, bits 0 to 5 of word 1
        // are ignored. If nothing is left, the search goes on at 128.
        const uint64_t bits = _changedEntities[word] & (~uint64_t{0} << (from & 63));
        if (bits != 0) {
            return std::min(count, (word << 6) + static_cast<size_t>(__builtin_ctzll(bits)));
        }
        from = (word + 1) << 6;
    }
    return count;
}

void EcsWorld::CheckEntitiesRegistrationUpdates() {
    if (!_needToUpdateEntitiesRegistration) {
        return;
    }
    // Lowered before the pass, so that a change marked by a subscriber during it raises the flag
    // again for the next one.
    _needToUpdateEntitiesRegistration = false;
    DropReleasedArchetypes();
    // In position order, re-reading the words as it goes: an entity changed meanwhile further
    // on is met in this pass, one behind the cursor in the next. The entities a few changes
    // ahead are fetched into the cache while the current one is matched.
    constexpr int lookahead = 8;
    size_t ahead = 0;
    // Gives the prefetch cursor a head start of up to eight changed entities; the main loop then
    // moves it on by one for each entity matched.
    for (int i = 0; i < lookahead; ++i) {
        ahead = NextChanged(ahead);
        if (ahead < static_cast<size_t>(_registeredEntities.Count())) {
            _registeredEntities[static_cast<int>(ahead)]->PrefetchMatchingState();
            ++ahead;
        }
    }
    for (size_t index = NextChanged(0); index < static_cast<size_t>(_registeredEntities.Count());
         index = NextChanged(index + 1)) {
        ahead = NextChanged(ahead);
        if (ahead < static_cast<size_t>(_registeredEntities.Count())) {
            _registeredEntities[static_cast<int>(ahead)]->PrefetchMatchingState();
            ++ahead;
        }
        // Cleared before matching, so a mark set on this position by a subscriber during the match
        // is not wiped out afterwards.
        SetChanged(static_cast<int>(index), false);
        Entity& entity = *_registeredEntities[static_cast<int>(index)];
        if (entity._needToUpdateRegistration) {
            UpdateEntityRegistration(entity, false);
        }
    }
}

}  // namespace Brimlet::Core::ECS
