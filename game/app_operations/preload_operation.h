// PreloadOperation: the first step of start-up; it puts the gameplay window up.
#pragma once

#include "framework/core/operations/operation_base.h"

namespace Veltra::AppOperations {

class PreloadOperation : public Brimlet::Core::OperationsCore::OperationBase<> {
    ENGINE_TYPE(Veltra::AppOperations::PreloadOperation,
                Brimlet::Core::OperationsCore::OperationBase<>)
public:
    Engine::Task<> Run() override;
};

}  // namespace Veltra::AppOperations
