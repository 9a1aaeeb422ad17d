// Starting tasks nobody awaits.
#pragma once

#include "engine/tasks/run_parallel.h"

namespace Brimlet::Core::Extensions {

struct TaskExtension {
    // Runs `task` on without waiting; its failure reaches the unobserved-failure handler.
    template <class T>
    static void RunParallel(Engine::Task<T> task, Engine::Object* owner = nullptr) {
        Engine::RunParallel(std::move(task), owner);
    }
};

}  // namespace Brimlet::Core::Extensions
