// The manager registry: cataloging, registration, waits and their time-outs.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/tasks/waits.h"
#include "framework/core/managers/managers.h"

namespace Veltra::AppManagers {
using Brimlet::Core::ManagersCore::Manager;

// Initializes after a delay the test can set; counts its initializations.
class MAlpha : public Manager<MAlpha> {
public:
    // With the default of zero, initialization never suspends, so the manager is registered by the
    // time the call that activates it returns. To delay the first initialization, set this while
    // the object is still inactive.
    double InitDelay = 0.0;
    int Initializations = 0;
    bool Abort = false;
    bool Force = false;
    bool Throw = false;

protected:
    // The order of the steps matters. Force acts before the delay, so registration can come while
    // initialization is still pending. Throw and Abort act after it, so with a delay they strike
    // in a later frame; with both set, the exception leaves before the abort is reached.
    Engine::Task<> ManagerInitialization() override {
        ++Initializations;
        if (Force) {
            ForceRegistration();
        }
        if (InitDelay > 0.0) {
            co_await Engine::Delay(InitDelay);
        }
        if (Throw) {
            throw std::runtime_error("no configuration");
        }
        if (Abort) {
            AbortRegistration();
        }
    }
};

// Adds no initialization of its own, so it registers during the call that places it. Tests use it
// as the manager that is ready at once.
class MBeta : public Manager<MBeta> {};

// A third class with its own delay, so that a wait for the whole catalog still has someone pending
// after MAlpha is done.
class MDelta : public Manager<MDelta> {
public:
    double InitDelay = 0.0;

protected:
    Engine::Task<> ManagerInitialization() override { co_await Engine::Delay(InitDelay); }
};

// A subclass of MAlpha's class must not satisfy a wait for MAlpha.
class MAlphaChild : public MAlpha {};

// Needs MAlpha and MBeta before it can work.
class MGamma : public Manager<MGamma> {
public:
    MAlpha* Alpha = nullptr;
    MBeta* Beta = nullptr;
    bool Resolved = false;
    bool Finished = false;

protected:
    // ResolveOrAbort fills the pointers it is given and reports whether it found them all.
    // Finished is set whatever the answer, so a test can tell a wait that ended in failure from
    // one still pending.
    Engine::Task<> ManagerInitialization() override {
        Resolved = co_await ResolveOrAbort("alpha or beta manager", Alpha, Beta);
        Finished = true;
    }
};

// Asks the registry for Beta as it goes, as managers that use others do.
class MAsking : public Manager<MAsking> {
public:
    std::vector<std::string>* Seen = nullptr;

protected:
    // Seen is used without a check, so it must be set before the manager can be disabled, which
    // includes the teardown at shutdown.
    void OnManagerDisable() override {
        Seen->push_back(MBeta::Resolve() != nullptr ? "beta registered" : "no beta");
    }
};

}  // namespace Veltra::AppManagers

namespace {
using namespace Engine;
using namespace Veltra::AppManagers;
using Brimlet::Core::ManagersCore::Managers;
using Brimlet::Core::ManagersCore::ManagersContainer;

struct ManagersTest : ::testing::Test {
    Runtime runtime;
    LogCapture log;

    // An inactive object holds back the component's start-up, so a test can set fields such as
    // InitDelay first and then call SetActive(true). With an active object, fields set on the
    // returned reference come too late for the first initialization.
    template <class M>
    M& Place(const char* name, bool active = true) {
        GameObject& go = GameObject::Create(name);
        go.SetActive(active);
        return go.AddComponent<M>();
    }
};

TEST_F(ManagersTest, RegisteredManagerResolvesAtOnceWithoutAFrame) {
    auto& alpha = Place<MAlpha>("Alpha");
    EXPECT_EQ(Managers::Resolve<MAlpha>(), &alpha);
    // No frame is run before the check: for a registered manager the task comes back already
    // completed.
    Task<MAlpha*> wait = Managers::ResolveAsync<MAlpha>();
    ASSERT_TRUE(wait.IsCompleted());
    EXPECT_EQ(wait.Result(), &alpha);
    EXPECT_EQ(MAlpha::Resolve(), &alpha);
    EXPECT_EQ(Managers::Resolve<MBeta>(), nullptr);
}

TEST_F(ManagersTest, WaitersAreReleasedOnlyByTheirExactClass) {
    auto waitFor = []() -> Task<MAlpha*> { co_return co_await Managers::ResolveAsync<MAlpha>(); };
    Task<MAlpha*> first = waitFor();
    Task<MAlpha*> second = waitFor();
    Place<MBeta>("Beta");
    // A subclass registers in its base's slot, yet is not what the waiters asked for.
    auto& child = Place<MAlphaChild>("Child");
    // MBeta and the subclass have both registered by now, so three quiet frames show that neither
    // of them releases the waiters.
    runtime.RunFrames(3);
    EXPECT_FALSE(first.IsCompleted());
    // The child holds the slot that MAlpha registers in, so it has to be gone before the real one
    // is placed. Otherwise the new manager would be turned away as a duplicate.
    Object::Destroy(&child.GetGameObject());
    runtime.Step();
    auto& alpha = Place<MAlpha>("Alpha");
    ASSERT_TRUE(first.IsCompleted());  // released by the registration itself
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_EQ(first.Result(), &alpha);
    EXPECT_EQ(second.Result(), &alpha);
}

TEST_F(ManagersTest, ARegistrationInsideAnotherNotificationWakesEveryWaiter) {
    // The first waiter for Alpha places Beta the moment it wakes, inside Alpha's notification.
    auto first = [&]() -> Task<MAlpha*> {
        MAlpha* alpha = co_await Managers::ResolveAsync<MAlpha>();
        // Registering Beta here starts a second notification while the first is still going
        // through its waiters. Tasks b and c began waiting after a, so they are the ones that
        // would be lost if the nested round disturbed the outer one.
        Place<MBeta>("Beta");
        co_return alpha;
    };
    auto waitFor = []() -> Task<MAlpha*> { co_return co_await Managers::ResolveAsync<MAlpha>(); };
    // The coroutine reads its captures through the lambda object, so first must stay alive until
    // the task ends. Calling a temporary lambda here would leave the resumed coroutine with
    // dangling captures.
    Task<MAlpha*> a = first();
    Task<MAlpha*> b = waitFor();
    Task<MAlpha*> c = waitFor();
    auto& alpha = Place<MAlpha>("Alpha");
    ASSERT_TRUE(a.IsCompleted());
    ASSERT_TRUE(b.IsCompleted());
    ASSERT_TRUE(c.IsCompleted());
    EXPECT_EQ(b.Result(), &alpha);
    EXPECT_EQ(c.Result(), &alpha);
    EXPECT_NE(Managers::Resolve<MBeta>(), nullptr);
}

TEST_F(ManagersTest, WaitTimesOutAfterThirtySecondsOfRealTime) {
    Time::SetTimeScale(0.0);  // real time, not game time
    Task<MBeta*> wait = Managers::ResolveAsync<MBeta>();
    // At 60 frames a second the time-out falls on frame 30 * 60 = 1800. Running 1799 frames stops
    // one short of it, and the single step below crosses it.
    runtime.RunFrames(30 * 60 - 1);
    EXPECT_FALSE(wait.IsCompleted());
    runtime.Step();
    ASSERT_TRUE(wait.IsCompleted());
    // A time-out ends the task normally with null instead of a failure, so whoever awaits it has
    // to check the pointer.
    EXPECT_EQ(wait.Result(), nullptr);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"[ManagersContainer]: Awaiting for "
                                        "Veltra::AppManagers::MBeta Manager timed out!"}));
}

TEST_F(ManagersTest, AbortedManagerDelaysAllRegistrationByOneTimeOut) {
    // Placed inactive so that Abort and InitDelay are in place before initialization starts.
    auto& alpha = Place<MAlpha>("Alpha", false);
    alpha.Abort = true;
    alpha.InitDelay = 0.5;
    Place<MBeta>("Beta");
    alpha.GetGameObject().SetActive(true);
    Task<> all = Managers::AllManagersRegistration();
    // The delay of 0.5 s is 30 frames, so after 60 the abort has happened. The overall wait is not
    // told of it and goes on waiting for MAlpha.
    runtime.RunFrames(60);
    EXPECT_EQ(Managers::Resolve<MAlpha>(), nullptr);
    EXPECT_FALSE(all.IsCompleted());
    // The wait for MAlpha started 60 frames ago, so its 1800 frames run out within this stretch.
    // MBeta was registered all along and adds no second time-out, as the single message shows.
    runtime.RunFrames(30 * 60);
    EXPECT_TRUE(all.IsCompleted());
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"[ManagersContainer]: Awaiting for "
                                        "Veltra::AppManagers::MAlpha Manager timed out!"}));
}

TEST_F(ManagersTest, AClassLeavingTheCatalogDuringTheWaitSkipsNoOther) {
    auto& beta = Place<MBeta>("Beta");
    auto& alpha = Place<MAlpha>("Alpha", false);
    // The delays are 12 frames for Alpha and 60 for Delta. After 3 + 30 = 33 frames only Alpha is
    // done, and after 73 both are.
    alpha.InitDelay = 0.2;
    auto& delta = Place<MDelta>("Delta", false);
    delta.InitDelay = 1.0;
    alpha.GetGameObject().SetActive(true);
    delta.GetGameObject().SetActive(true);
    Task<> all = Managers::AllManagersRegistration();
    runtime.RunFrames(3);  // Beta is done, Alpha is awaited
    // Beta joined before the other two. In a list walked by position, with Alpha at 1 and Delta at
    // 2, its removal would move Delta to 1, and the walk would go on at 2 and finish without
    // waiting for Delta.
    Object::Destroy(&beta.GetGameObject());
    runtime.RunFrames(30);  // Alpha has registered, Delta has not
    ASSERT_NE(Managers::Resolve<MAlpha>(), nullptr);
    ASSERT_EQ(Managers::Resolve<MDelta>(), nullptr);
    // This is the check that catches a skipped entry: the task may not complete while Delta is
    // still initializing.
    EXPECT_FALSE(all.IsCompleted());
    runtime.RunFrames(40);
    EXPECT_NE(Managers::Resolve<MDelta>(), nullptr);
    EXPECT_TRUE(all.IsCompleted());
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
}

TEST_F(ManagersTest, EmptyCatalogCompletesAtOnce) {
    // With nothing to wait for, the task must not cost its caller even one frame.
    Task<> all = Managers::AllManagersRegistration();
    EXPECT_TRUE(all.IsCompleted());
}

TEST_F(ManagersTest, ReEnablingInitializesAndRegistersAgain) {
    auto& alpha = Place<MAlpha>("Alpha");
    // Set after the first initialization has already run with no delay, so it affects only the one
    // started by enabling the manager again. That one takes 6 frames, and the 10 run below cover
    // it.
    alpha.InitDelay = 0.1;
    runtime.RunFrames(10);
    EXPECT_EQ(Managers::Resolve<MAlpha>(), &alpha);
    alpha.SetEnabled(false);
    // Disabling takes the manager out of the registry inside the call, with no frame in between.
    EXPECT_EQ(Managers::Resolve<MAlpha>(), nullptr);
    alpha.SetEnabled(true);
    EXPECT_EQ(Managers::Resolve<MAlpha>(), nullptr);  // initializing again
    runtime.RunFrames(10);
    EXPECT_EQ(Managers::Resolve<MAlpha>(), &alpha);
    EXPECT_EQ(alpha.Initializations, 2);
}

TEST_F(ManagersTest, DisabledDuringItsInitializationItDoesNotRegister) {
    auto& alpha = Place<MAlpha>("Alpha", false);
    alpha.InitDelay = 0.1;
    alpha.GetGameObject().SetActive(true);
    // Two of the 6 frames of the delay, so the manager is disabled in the middle of its
    // initialization.
    runtime.RunFrames(2);
    alpha.SetEnabled(false);
    runtime.RunFrames(20);  // past the end of the first initialization's wait
    EXPECT_EQ(Managers::Resolve<MAlpha>(), nullptr);
    alpha.SetEnabled(true);
    runtime.RunFrames(20);
    EXPECT_EQ(Managers::Resolve<MAlpha>(), &alpha);
    // Enabling starts a new initialization from the beginning and does not resume the interrupted
    // one, hence a count of two.
    EXPECT_EQ(alpha.Initializations, 2);
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
}

TEST_F(ManagersTest, LastRegisteredButUnregisteredStillSatisfiesANewWait) {
    auto& alpha = Place<MAlpha>("Alpha");
    alpha.SetEnabled(false);
    // Resolve gives null for a disabled manager, while ResolveAsync answers with the last one
    // registered. A caller of ResolveAsync can therefore receive a manager that is currently
    // disabled.
    Task<MAlpha*> wait = Managers::ResolveAsync<MAlpha>();
    ASSERT_TRUE(wait.IsCompleted());
    EXPECT_EQ(wait.Result(), &alpha);
}

TEST_F(ManagersTest, ForcedRegistrationReleasesWaitersBeforeInitializationEnds) {
    Task<MAlpha*> wait = Managers::ResolveAsync<MAlpha>();
    auto& alpha = Place<MAlpha>("Alpha", false);
    alpha.Force = true;
    alpha.InitDelay = 1.0;
    alpha.GetGameObject().SetActive(true);
    // Forced registration happens before the first suspension in ManagerInitialization, so the
    // waiter is released inside SetActive.
    ASSERT_TRUE(wait.IsCompleted());
    EXPECT_EQ(wait.Result(), &alpha);
    // The delay of 1.0 s is 60 frames, so 90 frames carry the manager past the normal end of its
    // initialization.
    runtime.RunFrames(90);  // the end of the sequence does not register a second time
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
}

TEST_F(ManagersTest, DuplicatesAreReportedAndTheFirstStays) {
    auto& first = Place<MAlpha>("First");
    // The catalog and the registration each refuse the second instance and log it separately, so
    // one duplicate gives two errors in this order.
    Place<MAlpha>("Second");
    EXPECT_EQ(Managers::Resolve<MAlpha>(), &first);
    EXPECT_EQ(
        log.Messages(LogLevel::Error),
        (std::vector<std::string>{
            "[ManagersContainer]: Couldn't add Veltra::AppManagers::MAlpha manager to catalog "
            "Another instance of this manager is already added.",
            "[ManagersContainer]: Couldn't register manager Veltra::AppManagers::MAlpha -> "
            "Second! Another instance of this manager is already registered."}));
    ASSERT_EQ(ManagersContainer::Instance()->Catalog().size(), 1u);
}

TEST_F(ManagersTest, FailedInitializationIsLoggedAndNotRegistered) {
    auto& alpha = Place<MAlpha>("Alpha", false);
    alpha.Throw = true;
    // There is no delay, so the exception is thrown during this very call. It must not escape from
    // SetActive; it stays in the initialization task and is logged because nobody awaits that
    // task.
    alpha.GetGameObject().SetActive(true);
    EXPECT_EQ(Managers::Resolve<MAlpha>(), nullptr);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"Unobserved task failure: no configuration"}));
}

TEST_F(ManagersTest, ResolveOrAbortWaitsForEachManagerInTurnThenRegisters) {
    auto& alpha = Place<MAlpha>("Alpha", false);
    alpha.InitDelay = 0.5;
    auto& gamma = Place<MGamma>("Gamma");
    alpha.GetGameObject().SetActive(true);
    // Alpha needs 30 frames, so at 60 it is registered and gamma has moved on to waiting for beta.
    // The pointers are filled in the order of the arguments, which is why Alpha is already set
    // here.
    runtime.RunFrames(60);
    EXPECT_EQ(gamma.Alpha, &alpha);
    EXPECT_FALSE(gamma.Finished);  // still waiting for beta
    // Placing beta resumes gamma's initialization inside this call and lets it run to its end, so
    // gamma can be checked without another frame.
    auto& beta = Place<MBeta>("Beta");
    EXPECT_TRUE(gamma.Finished);
    EXPECT_TRUE(gamma.Resolved);
    EXPECT_EQ(gamma.Beta, &beta);
    EXPECT_EQ(Managers::Resolve<MGamma>(), &gamma);
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
}

TEST_F(ManagersTest, ResolveOrAbortWithAManagerMissingLogsAndGivesUpRegistration) {
    Time::SetTimeScale(0.0);  // the wait runs on real time
    auto& beta = Place<MBeta>("Beta");
    auto& gamma = Place<MGamma>("Gamma");
    // Only MAlpha is missing, so the walk costs one time-out of 1800 frames. MBeta is found at
    // once and adds no wait.
    runtime.RunFrames(30 * 60 + 1);
    ASSERT_TRUE(gamma.Finished);
    EXPECT_FALSE(gamma.Resolved);
    EXPECT_EQ(gamma.Alpha, nullptr);
    EXPECT_EQ(gamma.Beta, &beta);  // the walk goes on after a missing one
    EXPECT_EQ(Managers::Resolve<MGamma>(), nullptr);
    const std::vector<std::string> errors = log.Messages(LogLevel::Error);
    // The order is part of the check: first the registry reports the wait that ran out, then gamma
    // reports that it gives up.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0],
              "[ManagersContainer]: Awaiting for Veltra::AppManagers::MAlpha Manager timed out!");
    // Only the part naming the missing managers is compared, since the full message holds more
    // text than this.
    EXPECT_NE(errors[1].find("Couldn't initialize: alpha or beta manager is missing"),
              std::string::npos);
}

TEST_F(ManagersTest, NullRegistrationIsAnInvalidArgument) {
    auto* container = ManagersContainer::Instance();
    // Null is rejected with an exception to the direct caller, unlike a duplicate, which is only
    // logged.
    EXPECT_THROW(container->RegisterManager<MAlpha>(nullptr), std::invalid_argument);
    EXPECT_THROW(container->UnregisterManager<MAlpha>(nullptr), std::invalid_argument);
}

TEST_F(ManagersTest, DestroyedManagerLeavesTheCatalogAndIsNotResolvable) {
    auto& alpha = Place<MAlpha>("Alpha");
    Object::Destroy(&alpha.GetGameObject());
    // The step lets the destruction take effect before the registry is checked.
    runtime.Step();
    EXPECT_EQ(Managers::Resolve<MAlpha>(), nullptr);
    EXPECT_TRUE(ManagersContainer::Instance()->Catalog().empty());
}

// Looks at the registry after every manager has gone and before the registry goes.
struct RegistryProbe : Behaviour {
    std::vector<std::string>* Seen = nullptr;
    void OnDestroy() override {
        ManagersContainer* container = ManagersContainer::Instance();
        // The null test has to come first, because Instance returns null once the registry is
        // destroyed and Catalog would then be called on nothing.
        Seen->push_back(container != nullptr && container->Catalog().empty() &&
                                Managers::Resolve<MBeta>() == nullptr
                            ? "registry empty"
                            : "registry still holds managers");
    }
};

TEST_F(ManagersTest, AtQuitManagersLeaveALiveRegistryAndOnlyALateAskWarns) {
    std::vector<std::string> seen;
    Place<MBeta>("Beta");
    auto& kept = Place<MAlpha>("Kept");
    // Puts one manager outside the ordinary scene, so the teardown has to clear managers from both
    // places before the registry goes.
    SceneManager::DontDestroyOnLoad(kept.GetGameObject());
    // Torn down before Beta, which was made first.
    Place<MAsking>("Asking").Seen = &seen;
    GameObject& probe = GameObject::Create("Probe");
    probe.AddComponent<RegistryProbe>().Seen = &seen;
    // Makes the probe outlast the managers, so that its OnDestroy sees what they left behind.
    SceneManager::KeepUntilLast(probe);
    runtime.Step();
    ASSERT_NE(Managers::Resolve<MAsking>(), nullptr);

    // Shut down here and not left to the fixture, because MAsking and the probe write into the
    // local vector seen, which no longer exists once the test body returns.
    runtime.Shutdown();
    EXPECT_EQ(seen, (std::vector<std::string>{"beta registered", "registry empty"}));
    // An empty warning list shows that nothing asked for the registry after its end during the
    // shutdown, neither the leaving managers nor the probe.
    EXPECT_TRUE(log.Messages(LogLevel::Warning).empty());
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());

    // After the registry has gone, an ask is a real late one.
    EXPECT_EQ(Managers::Resolve<MBeta>(), nullptr);
    EXPECT_EQ(log.Messages(LogLevel::Warning),
              (std::vector<std::string>{"[Singleton] Instance "
                                        "'Brimlet::Core::ManagersCore::ManagersContainer' already "
                                        "destroyed. Returning null."}));
}

}  // namespace
