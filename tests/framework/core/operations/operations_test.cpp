// Operations run by class, with and without their typed argument.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/tasks/waits.h"
#include "framework/core/operations/operations.h"

namespace Veltra::AppOperations {
using Brimlet::Core::OperationsCore::OperationBase;

// Checks that running an operation by class finds the component an awake registry knows, passes a
// bool or its default, and hands the caller a task to await. The fixture puts three operations and
// a registry on an inactive object, then activates it; a fourth class is left off so that a lookup
// can miss. Tests read the outcome from the operations' own fields, the returned task and the
// captured log. An operation that waits for a frame needs a runtime step before its effect shows.
class PreloadOperation : public OperationBase<> {
public:
    int Runs = 0;
    Engine::Task<> Run() override {
        co_await Engine::NextFrame();
        ++Runs;
    }
};

class OnGameplayFinishOperation : public OperationBase<bool> {
public:
    // Grows by one for each run that gets as far as the body, so a call rejected for its argument
    // leaves no entry.
    std::vector<bool> Results;
    Engine::Task<> Run(bool win) override {
        Results.push_back(win);
        co_return;
    }
};

class FailingOperation : public OperationBase<> {
public:
    Engine::Task<> Run() override {
        throw std::runtime_error("broken step");
        // Never reached, but it makes the function a coroutine, so the exception is kept in the
        // task instead of leaving the call itself.
        co_return;
    }
};

class ShowRateUsOperation : public OperationBase<> {};
}  // namespace Veltra::AppOperations

namespace {
using namespace Engine;
using namespace Veltra::AppOperations;
using Brimlet::Core::OperationsCore::Operations;

struct OperationsTest : ::testing::Test {
    Runtime runtime;
    LogCapture log;
    // Initialised after the runtime and the log, which must exist before the registry wakes. The
    // lambda returns std::ref because a plain return would deduce a value and try to copy the
    // object.
    GameObject& object = [] {
        GameObject& go = GameObject::Create("Operations");
        go.SetActive(false);  // operations first, then the registry wakes and finds them
        go.AddComponent<PreloadOperation>();
        go.AddComponent<OnGameplayFinishOperation>();
        go.AddComponent<FailingOperation>();
        go.AddComponent<Operations>();
        go.SetActive(true);
        return std::ref(go);
    }();
};

TEST_F(OperationsTest, RunAwaitsTheRegisteredOperation) {
    Task<> run = Operations::Run<PreloadOperation>();
    EXPECT_FALSE(run.IsCompleted());
    runtime.Step();
    EXPECT_TRUE(run.IsCompleted());
    EXPECT_EQ(object.GetComponent<PreloadOperation>()->Runs, 1);
}

TEST_F(OperationsTest, TypedArgumentOrItsDefault) {
    auto& finish = *object.GetComponent<OnGameplayFinishOperation>();
    Task<> a = Operations::Run<OnGameplayFinishOperation>(true);
    Task<> b = Operations::Run<OnGameplayFinishOperation>();
    EXPECT_EQ(finish.Results, (std::vector<bool>{true, false}));
    // An int is not converted to bool: the call is refused, an error is logged and the task comes
    // back already completed.
    Task<> c = Operations::Run<OnGameplayFinishOperation>(7);
    EXPECT_EQ(finish.Results.size(), 2u);
    EXPECT_TRUE(c.IsCompleted());
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"[Operations]: operation "
                                        "Veltra::AppOperations::OnGameplayFinishOperation "
                                        "called with incorrect arguments"}));
}

TEST_F(OperationsTest, UnregisteredOperationLogsAndTheCallerGoesOn) {
    bool after = false;
    // The captures live in the lambda object, so it is kept in a named variable that outlasts the
    // coroutine.
    auto flow = [&]() -> Task<> {
        co_await Operations::Run<ShowRateUsOperation>();
        after = true;
    };
    Task<> f = flow();
    EXPECT_TRUE(after);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{
                  "[Operations]: Veltra::AppOperations::ShowRateUsOperation operation is not "
                  "registered"}));
}

TEST_F(OperationsTest, FailureReachesTheAwaitingCaller) {
    Task<> run = Operations::Run<FailingOperation>();
    // The operation throws before its first wait, so the task is faulted without a step.
    ASSERT_TRUE(run.IsFaulted());
    EXPECT_THROW(run.Result(), std::runtime_error);
}

TEST_F(OperationsTest, SecondRegistryIsRejectedAndTheFirstStays) {
    auto& first = *object.GetComponent<PreloadOperation>();
    GameObject& other = GameObject::Create("Other");
    other.SetActive(false);
    other.AddComponent<PreloadOperation>();
    other.AddComponent<Operations>();
    other.SetActive(true);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    Task<> run = Operations::Run<PreloadOperation>();
    runtime.Step();
    EXPECT_EQ(first.Runs, 1);
}

// A scene loaded after another brings its own operations: the gone scene's give way.
TEST_F(OperationsTest, AGoneRegistrysOperationsGiveWayToTheNextScenes) {
    Object::Destroy(&object);
    // Stepping here lets the old registry go before the next one wakes; two live registries would
    // log an error, as in the test above.
    runtime.Step();
    GameObject& next = GameObject::Create("Next scene's operations");
    next.SetActive(false);
    auto& preload = next.AddComponent<PreloadOperation>();
    next.AddComponent<Operations>();
    next.SetActive(true);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    Task<> run = Operations::Run<PreloadOperation>();
    runtime.Step();
    EXPECT_EQ(preload.Runs, 1);
}

}  // namespace
