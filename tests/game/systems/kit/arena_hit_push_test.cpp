// The felling shot's push: a hit and the ragdoll's take-over in one frame push the ragdoll once
// along the hit, in either order; a hit in an earlier frame, or none, pushes nothing.
#include "game/systems/kit/es_arena_hit_push.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "game/components/kit/character_components.h"
#include "game/components/kit/shooting_components.h"

namespace {
using namespace Engine;
using namespace Veltra::Components;

TEST(ArenaHitPushTest, TheShotOfTheFrameTheRagdollTakesOverInPushesItOnce) {
    struct Case {
        const char* Name;
        bool ShotFirst;
        int FramesBetween;  // from the shot to the take-over (or back)
        bool Shot;
        bool Pushed;
    };
    const Case cases[] = {
        {"shot, then felled", true, 0, true, true},
        {"felled, then shot", false, 0, true, true},
        {"shot a frame before falling", true, 1, true, false},
        {"felled without a shot", true, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Runtime runtime;
        GameObject& systems = GameObject::Create("Systems");
        systems.AddComponent<Veltra::Systems::ESArenaHitPush>();
        GameObject& go = GameObject::Create("character");
        auto& hittable = go.AddComponent<CBulletHittable>();
        auto& ragdoll = go.AddComponent<CCharacterRagdoll>();
        std::vector<glm::vec3> pushes;
        auto counted =
            ragdoll.AddHitForce.Subscribe([&](const glm::vec3& h) { pushes.push_back(h); });
        runtime.RunFrames(2);
        const DirectionalHitData hit{{0.0f, 0.0f, 1.0f}, 10.0f, 0.0f};
        auto shoot = [&] {
            if (c.Shot) {
                hittable.Shot.Execute(hit);
            }
        };
        if (c.ShotFirst) {
            shoot();
            runtime.RunFrames(c.FramesBetween);
            ragdoll.ActiveRagdoll.SetValue(true);
        } else {
            ragdoll.ActiveRagdoll.SetValue(true);
            shoot();
        }
        runtime.RunFrames(3);
        if (c.Pushed) {
            ASSERT_EQ(pushes.size(), 1u);
            EXPECT_EQ(pushes[0], hit.HitDirection);
        } else {
            EXPECT_TRUE(pushes.empty());
        }
    }
}

}  // namespace
