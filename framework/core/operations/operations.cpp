// Registration of operations by their run-time class; shared by the whole run.
#include "framework/core/operations/operations.h"

#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/per_run.h"

namespace Brimlet::Core::OperationsCore {
namespace {

// Keeps one table from an operation's run-time class to the operation, shared by all Operations
// components of a run. Awake fills it from the components on its own object, and the static Run
// templates read it through Find, so an operation can be run only after the Awake that registers
// it.
struct Registry {
    std::unordered_map<std::type_index, Engine::Ref<OperationBase<>>> Entries;
};

// Kept across scene loads; a new runtime (a new run) starts empty.
Registry& CurrentRegistry() {
    static Engine::PerRun<Registry> registry;
    return registry.Get();
}

}  // namespace

void Operations::Awake() {
    std::vector<OperationBase<>*> operations;
    GetGameObject().GetComponents(operations);
    Registry& registry = CurrentRegistry();
    for (OperationBase<>* operation : operations) {
        const std::type_index key(typeid(*operation));
        // One left by a scene that has gone gives way to the new scene's.
        auto found = registry.Entries.find(key);
        if (found != registry.Entries.end() && found->second.Get() != nullptr) {
            Engine::Log::Error("[Operations]: operation " +
                                   std::string(Engine::RuntimeTypeName(typeid(*operation))) +
                                   " is already registered",
                               this);
            continue;
        }
        registry.Entries.insert_or_assign(key, Engine::Ref<OperationBase<>>(operation));
    }
}

OperationBase<>* Operations::Find(const Engine::TypeInfo& type) {
    Registry& registry = CurrentRegistry();
    // A type without Rtti counts as not registered instead of being dereferenced.
    auto it = type.Rtti != nullptr ? registry.Entries.find(std::type_index(*type.Rtti))
                                   : registry.Entries.end();
    OperationBase<>* operation = it != registry.Entries.end() ? it->second.Get() : nullptr;
    if (operation == nullptr) {
        Engine::Log::Error("[Operations]: " + std::string(type.FullName) +
                           " operation is not registered");
    }
    return operation;
}

}  // namespace Brimlet::Core::OperationsCore
