// Operations: the registry of the operations placed beside it, run by class.
#pragma once

#include <any>
#include <string>
#include <unordered_map>

#include "engine/core/component.h"
#include "engine/tasks/task.h"
#include "framework/core/operations/operation_base.h"

namespace Brimlet::Core::OperationsCore {

class Operations final : public Engine::Behaviour {
    ENGINE_TYPE(Brimlet::Core::OperationsCore::Operations, Engine::Behaviour)
public:
    template <class T>
    static Engine::Task<> Run() {
        if (OperationBase<>* operation = Find(Engine::TypeOf<T>())) {
            co_await operation->Run();
        }
    }
    template <class T, class A>
    static Engine::Task<> Run(A args) {
        if (OperationBase<>* operation = Find(Engine::TypeOf<T>())) {
            co_await operation->Run(std::any(std::move(args)));
        }
    }

protected:
    // Registers every operation on this object under its run-time class.
    void Awake() override;

private:
    // The registered operation, or null after logging that it is not registered.
    static OperationBase<>* Find(const Engine::TypeInfo& type);
};

}  // namespace Brimlet::Core::OperationsCore
