// Automatic registration: system classes marked to be added to the world's object at start.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "framework/core/ecs/base_system.h"
#include "framework/core/ecs/ecs_world.h"

namespace Brimlet::Core::ECS {
namespace {
struct Marked {
    std::type_index Type;
    std::string_view FullName;
    std::function<void(Engine::GameObject&)> Add;
};
// Filled by static initializers, so it must exist before any of them runs.
std::vector<Marked>& MarkedClasses() {
    static std::vector<Marked> marked;
    return marked;
}
}  // namespace

void BaseSystem::MarkForAutomaticRegistration(std::type_index type, std::string_view fullName,
                                              std::function<void(Engine::GameObject&)> add) {
    MarkedClasses().push_back({type, fullName, std::move(add)});
}

void BaseSystem::RegisterAutomatically() {
    EcsWorld* world = EcsWorld::Live();
    if (world == nullptr) {
        return;
    }
    for (const Marked& marked : MarkedClasses()) {
        if (world->CheckIfSystemCataloged(marked.Type)) {
            Engine::Log::Info("System " + std::string(marked.FullName) + " is already registered.");
            continue;
        }
        marked.Add(world->GetGameObject());
    }
}

void BaseSystem::RegisterAutomaticallyOnFirstSceneLoad() {
    auto done = std::make_shared<bool>(false);
    Engine::SceneManager::AddSceneLoadedListener([done](Engine::Scene&) {
        if (!*done) {
            *done = true;
            RegisterAutomatically();
        }
    });
}

}  // namespace Brimlet::Core::ECS
