// Detached frames and the unobserved-failure handler.
#include "engine/tasks/run_parallel.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/tasks/cancellation.h"

namespace Engine {
namespace {
// Routes task failures that nobody awaited and ties detached frames to a lifetime. One shared
// handler, created on first use, receives each reported failure; while it is empty the failure is
// logged as an error instead. Cancellation is told apart from other failures by the type of the
// stored exception.
std::function<void(std::exception_ptr)>& Handler() {
    static std::function<void(std::exception_ptr)> handler;
    return handler;
}

void LogFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        Log::Error(std::string("Unobserved task failure: ") + e.what());
    } catch (...) {
        Log::Error("Unobserved task failure: unknown exception");
    }
}
}  // namespace

void SetUnobservedFailureHandler(std::function<void(std::exception_ptr)> handler) {
    Handler() = std::move(handler);
}

namespace detail {

void ReportUnobserved(std::exception_ptr failure) {
    if (Handler()) {
        Handler()(failure);
    } else {
        LogFailure(failure);
    }
}

bool IsCancellation(const std::exception_ptr& failure) {
    // Rethrowing a null exception_ptr is undefined, so "no failure" is answered before the try.
    if (!failure) {
        return false;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const OperationCanceledError&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Sets what ends the frame: the owner's destroy links if there is an owner, otherwise the current
// runtime's shutdown links. With neither, the promise is only marked detached.
void DetachFrame(PromiseBase& promise, std::coroutine_handle<>, Object* owner) {
    promise.Detached = true;
    if (owner != nullptr) {
        owner->AddDestroyLink(promise);
    } else if (Runtime* runtime = Runtime::TryCurrent()) {
        runtime->AddShutdownLink(promise);
    }
}

}  // namespace detail
}  // namespace Engine
