// PoolParticleReturner: a pooled effect goes back to the pool once it has played out.
#include "game/utilities/pool_particle_returner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/template_pool.h"
#include "engine/core/templates.h"
#include "engine/render3d/particle_system.h"
#include "game/app_managers/m_pool.h"

namespace {
using namespace Engine;
using Veltra::AppManagers::MPool;
using Veltra::Utilities::PoolParticleReturner;

struct PoolParticleReturnerTest : ::testing::Test {
    void TearDown() override { Templates::Clear(); }
    Runtime runtime;
    LogCapture log;
    TemplatePool& main = GameObject::Create("Pool").AddComponent<TemplatePool>();
    MPool& pool =
        GameObject::Create("MPool").AddComponent<MPool>(&main, std::vector<const Template*>{});

    // An effect lasting 2 s whose particles live 0.5 to 1.5 s.
    const Template& Effect(const char* name, bool overrideTime, float returnTime) {
        return Templates::Register(name, [overrideTime, returnTime](GameObject& go) {
            auto& system = go.AddComponent<ParticleSystem>();
            system.Main.Duration = 2.0f;
            system.Main.Looping = false;
            system.Main.StartLifetime = {0.5f, 1.5f};
            go.AddComponent<PoolParticleReturner>(overrideTime, returnTime);
        });
    }
    // Frames (at 60 a second) until the instance is back in the pool; -1 if not within `limit`.
    int FramesUntilReturned(const Template& effect, GameObject& instance, int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            runtime.Step();
            if (!instance.ActiveSelf()) {
                EXPECT_EQ(main.FreeCount(effect), 1u);
                return frame;
            }
        }
        return -1;
    }
};

TEST_F(PoolParticleReturnerTest, AnEffectReturnsAfterItsDurationAndLongestLifetimeOrItsOverride) {
    const struct {
        const char* name;
        bool overrideTime;
        float returnTime;
        int expectedFrames;
    } cases[] = {
        {"duration 2 s plus lifetime up to 1.5 s", false, 0.0f, 210},
        {"an override of 0.2 s", true, 0.2f, 12},
    };
    runtime.Step();  // the pool manager resolves
    for (const auto& c : cases) {
        const Template& effect = Effect(c.name, c.overrideTime, c.returnTime);
        for (int spawn = 0; spawn < 2; ++spawn) {  // again when reused from the pool
            GameObject& instance = pool.Spawn(effect).GetGameObject();
            const int frames = FramesUntilReturned(effect, instance, 400);
            EXPECT_NEAR(frames, c.expectedFrames, 1) << c.name << ", spawn " << spawn;
        }
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(PoolParticleReturnerTest, AnEffectReturnedEarlyIsNotReturnedAgainByTheOldDelay) {
    runtime.Step();
    const Template& effect = Effect("Early", true, 1.0f);
    GameObject& instance = pool.Spawn(effect).GetGameObject();
    runtime.RunFrames(30);
    pool.Despawn(instance);
    GameObject& again = pool.Spawn(effect).GetGameObject();
    ASSERT_EQ(&again, &instance);
    runtime.RunFrames(40);  // past the first delay
    EXPECT_TRUE(again.ActiveSelf());
    runtime.RunFrames(21);  // one second after the second spawn
    EXPECT_FALSE(again.ActiveSelf());
}

}  // namespace
