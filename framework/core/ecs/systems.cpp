// Systems: the facade's waits, forwarded to the world.
#include "framework/core/ecs/systems.h"

#include "framework/core/ecs/ecs_world.h"

namespace Brimlet::Core::ECS {

Engine::Task<> Systems::AllSystemsInitialization() {
    if (EcsWorld* world = EcsWorld::Live()) {
        co_await world->AllSystemsInitializationAwaiter();
    }
}

}  // namespace Brimlet::Core::ECS
