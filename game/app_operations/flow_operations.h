// The application flow's operations: named steps run by class through the operations registry.
#pragma once

#include "framework/core/operations/operation_base.h"

namespace Veltra::AppOperations {

// Runs when the world level has been declared ready.
class OnLevelLoadedOperation : public Brimlet::Core::OperationsCore::OperationBase<> {
    ENGINE_TYPE(Veltra::AppOperations::OnLevelLoadedOperation,
                Brimlet::Core::OperationsCore::OperationBase<>)
};

}  // namespace Veltra::AppOperations
