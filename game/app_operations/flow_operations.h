// The application flow's operations: named steps run by class through the operations registry,
// where other features can hook in.
#pragma once

#include <string>

#include "framework/core/operations/operation_base.h"

namespace Veltra::AppOperations {

using Brimlet::Core::OperationsCore::OperationBase;

// Runs when the world level has been declared ready.
class OnLevelLoadedOperation : public OperationBase<> {
    ENGINE_TYPE(Veltra::AppOperations::OnLevelLoadedOperation, OperationBase<>)
};

// Run by the round-end window on leaving it. The map game has no menu: play goes on under the
// gameplay window, which would otherwise stay hidden behind the round's result for good.
// A scene that is only a round (the kit arena) names the scene to go back to instead.
class OpenMainMenuOperation : public OperationBase<> {
    ENGINE_TYPE(Veltra::AppOperations::OpenMainMenuOperation, OperationBase<>)
public:
    std::string ReturnToScene;
    Engine::Task<> Run() override;
};

// Run when a round starts.
class OnGameplayStartOperation : public OperationBase<> {
    ENGINE_TYPE(Veltra::AppOperations::OnGameplayStartOperation, OperationBase<>)
};

// Run when a round ends, with its result; gives the end a short pause before the reward.
class OnGameplayFinishOperation : public OperationBase<bool> {
    ENGINE_TYPE(Veltra::AppOperations::OnGameplayFinishOperation, OperationBase<bool>)
public:
    Engine::Task<> Run(bool victory) override;
};

// Opens the game's store page in the system browser.
class ShowRateUsOperation : public OperationBase<> {
    ENGINE_TYPE(Veltra::AppOperations::ShowRateUsOperation, OperationBase<>)
public:
    static constexpr const char* kPackageId = "com.brimlet.veltra";
    // The store page of the package.
    static std::string StoreAddress();
    Engine::Task<> Run() override;
};

}  // namespace Veltra::AppOperations
