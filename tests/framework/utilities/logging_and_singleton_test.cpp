// Prefixed logging of scripts and systems; the scene singleton's life.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "framework/utilities/mb_system_with_log.h"
#include "framework/utilities/singleton.h"

namespace Veltra::AppManagers {
// Small subclasses of the logging and singleton bases give the tests something to call, and
// LogCapture collects the messages. The logging tests compare the prefix put before each text. The
// singleton tests follow Counted through creation, a scene change, destruction and a new run. Its
// Initializations counter is static and outlives a test, so tests that compare it set it to zero
// first.
class MCamera : public Brimlet::Utilities::MBWithLog {
public:
    void SayHello() { Log("hello"); }
    void Warn(int n) { LogWarning(n); }
};
}  // namespace Veltra::AppManagers

namespace Veltra::Systems {
class ESCityView : public Brimlet::Utilities::MBSystemWithLog {
public:
    void AboutSelf() { ELogError("no city", *this); }
};
}  // namespace Veltra::Systems

namespace Veltra::AppCore {
class Counted : public Brimlet::Utilities::Singleton<Counted> {
public:
    static inline int Initializations = 0;

protected:
    void Initialization() override { ++Initializations; }
};
}  // namespace Veltra::AppCore

namespace {
using namespace Engine;
using Veltra::AppCore::Counted;

TEST(Logging, ScriptMessagesCarryTheRunTimeClassName) {
    Runtime runtime;
    auto& camera = GameObject::Create("Camera").AddComponent<Veltra::AppManagers::MCamera>();
    LogCapture capture;
    camera.SayHello();
    camera.Warn(42);
    ASSERT_EQ(capture.Entries().size(), 2u);
    // The prefix has the class name without its namespaces, and the object's name travels
    // separately as Context.
    EXPECT_EQ(capture.Entries()[0].Message, "<b>[MCamera]:</b> hello");
    EXPECT_EQ(capture.Entries()[0].Context, "Camera");
    EXPECT_EQ(capture.Entries()[1].Message, "<b>[MCamera]:</b> 42");
    EXPECT_EQ(capture.Entries()[1].Level, LogLevel::Warning);
}

TEST(Logging, SystemMessagesNameClassAndObject) {
    Runtime runtime;
    auto& view = GameObject::Create("Systems").AddComponent<Veltra::Systems::ESCityView>();
    LogCapture capture;
    view.AboutSelf();
    // For a system the object's name is part of the prefix itself, after the class name.
    EXPECT_EQ(capture.Messages(LogLevel::Error),
              (std::vector<std::string>{"<b>[ESCityView, Systems]:</b> no city"}));
}

TEST(Singleton, FirstAccessCreatesASurvivingObjectAndInitializesOnce) {
    Runtime runtime;
    Counted::Initializations = 0;
    Counted* instance = Counted::Instance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetGameObject().Name(), "Counted");
    EXPECT_EQ(Counted::Instance(), instance);
    EXPECT_EQ(Counted::Initializations, 1);
    // The next scene builds nothing, so the same pointer and an unchanged count afterwards mean
    // that the old instance survived the load.
    SceneManager::RegisterScene("Next", [](Scene&) {});
    SceneManager::LoadScene("Next");
    runtime.Step();
    EXPECT_EQ(Counted::Instance(), instance);
    EXPECT_EQ(Counted::Initializations, 1);
}

TEST(Singleton, FindsAnInstanceAlreadyInTheScene) {
    Runtime runtime;
    Counted::Initializations = 0;
    auto& placed = GameObject::Create("Placed").AddComponent<Counted>();
    EXPECT_EQ(Counted::Initializations, 1);  // on creation
    // Access returns the placed component instead of creating a second one, so the count stays at
    // 1.
    EXPECT_EQ(Counted::Instance(), &placed);
    EXPECT_EQ(Counted::Initializations, 1);
}

TEST(Singleton, AfterDestructionEveryAccessWarnsAndYieldsNull) {
    Runtime runtime;
    Counted* instance = Counted::Instance();
    Object::Destroy(&instance->GetGameObject());
    runtime.Step();
    LogCapture capture;
    // A destroyed singleton isn't created again within the same run. Each access logs its own
    // warning, hence the two equal messages below.
    EXPECT_EQ(Counted::Instance(), nullptr);
    EXPECT_EQ(Counted::Instance(), nullptr);
    const std::string warning =
        "[Singleton] Instance 'Veltra::AppCore::Counted' already destroyed. Returning null.";
    EXPECT_EQ(capture.Messages(LogLevel::Warning), (std::vector<std::string>{warning, warning}));
}

TEST(Singleton, ANewRunStartsAfresh) {
    {
        Runtime first;
        Counted::Instance();
        // Quitting and then leaving the block ends the first run before the second Runtime is
        // built. ShuttingDown is static, so it has to be false again by then for Instance to yield
        // an object.
        Application::Quit();
    }
    Runtime second;
    EXPECT_FALSE(Counted::ShuttingDown());
    EXPECT_NE(Counted::Instance(), nullptr);
}

}  // namespace
