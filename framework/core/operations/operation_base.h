// OperationBase and OperationBase<T>: named, awaitable steps of the application flow.
#pragma once

#include <any>
#include <string>

#include "engine/core/log.h"
#include "engine/tasks/task.h"
#include "framework/utilities/mb_with_log.h"

namespace Brimlet::Core::OperationsCore {

template <class T = void>
class OperationBase;

// The plain base: operations without argument override Run().
template <>
class OperationBase<void> : public Utilities::MBWithLog {
    ENGINE_TYPE(Brimlet::Core::OperationsCore::OperationBase<void>, Utilities::MBWithLog)
public:
    virtual Engine::Task<> Run() { co_return; }
    // The argument travels as std::any: the typed base checks that it holds its type.
    virtual Engine::Task<> Run(std::any args) {
        (void)args;
        co_return;
    }
};

// An operation with one argument of type T overrides Run(T).
template <class T>
class OperationBase : public OperationBase<> {
public:
    // Runs with the default value of T.
    Engine::Task<> Run() final { co_await Run(T{}); }
    Engine::Task<> Run(std::any args) final {
        if (const T* value = std::any_cast<T>(&args)) {
            co_await Run(*value);
            co_return;
        }
        Engine::Log::Error("[Operations]: operation " +
                           std::string(Engine::RuntimeTypeName(typeid(*this))) +
                           " called with incorrect arguments");
    }
    virtual Engine::Task<> Run(T args) {
        (void)args;
        co_return;
    }
};

}  // namespace Brimlet::Core::OperationsCore
