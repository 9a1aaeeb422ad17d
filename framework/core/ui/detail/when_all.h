// Awaiting several running tasks together: every one finishes before the first failure is passed
// on.
#pragma once

#include <exception>
#include <vector>

#include "engine/tasks/task.h"

namespace Brimlet::Core::UI::detail {

inline Engine::Task<> WhenAll(std::vector<Engine::Task<>> tasks) {
    std::exception_ptr first;
    for (Engine::Task<>& task : tasks) {
        try {
            co_await task;
        } catch (...) {
            if (!first) {
                first = std::current_exception();
            }
        }
    }
    if (first) {
        std::rethrow_exception(first);
    }
}

}  // namespace Brimlet::Core::UI::detail
