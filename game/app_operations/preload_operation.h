// PreloadOperation: the first step of start-up; it puts the gameplay window up, or the start
// window in a scene whose rounds begin from it.
#pragma once

#include "framework/core/operations/operation_base.h"

namespace Veltra::AppOperations {

class PreloadOperation : public Brimlet::Core::OperationsCore::OperationBase<> {
    ENGINE_TYPE(Veltra::AppOperations::PreloadOperation,
                Brimlet::Core::OperationsCore::OperationBase<>)
public:
    // Set by a scene that opens on its start window (the kit arena).
    bool ShowStartWindow = false;
    Engine::Task<> Run() override;
};

}  // namespace Veltra::AppOperations
