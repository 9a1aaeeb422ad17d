// Systems: the static facade through which start-up waits for the systems.
#pragma once

#include "engine/tasks/task.h"

namespace Brimlet::Core::ECS {

class Systems {
public:
    // Completes when every cataloged system has finished initializing.
    static Engine::Task<> AllSystemsInitialization();
};

}  // namespace Brimlet::Core::ECS
