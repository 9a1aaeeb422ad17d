// Targeting, shooting, bullets and health, stepped on the simulated clock with real physics.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/vector_math.h"
#include "engine/ui/ui_image.h"
#include "framework/core/ecs/entity.h"
#include "game/systems/kit/es_bullet.h"
#include "game/systems/kit/es_bullet_shooter.h"
#include "game/systems/kit/es_health.h"
#include "game/systems/kit/es_health_bar.h"
#include "game/systems/kit/es_shot_damage.h"
#include "game/systems/kit/es_targeting.h"
#include "tests/game/systems/kit/combat_fixture.h"

namespace CombatTest {
namespace {

using Veltra::Configs::WeaponPreset;
using Veltra::Systems::ESBullet;
using Veltra::Systems::ESBulletShooter;
using Veltra::Systems::ESHealth;
using Veltra::Systems::ESHealthBar;
using Veltra::Systems::ESShotDamage;
using Veltra::Systems::ESTargeting;

// Runs the chain from choosing a target to losing health on real physics, with the simulated clock
// advanced by hand. The constructor puts the six systems on the inactive Systems object, and each
// test calls Start to wake them. Shooter and Gun build the aiming side, where shots come from the
// systems themselves; FireBullet skips that side and spawns a configured bullet directly. A hit on
// a character reaches its Shot command, which becomes damage, then a change of health, then a
// change of the health bar. Tests that loop over cases destroy their objects and run frames, so
// that the next case starts empty.
struct ShootingTest : CombatFixture {
    ShootingTest() {
        systems->AddComponent<ESTargeting>();
        systems->AddComponent<ESBulletShooter>();
        systems->AddComponent<ESBullet>();
        systems->AddComponent<ESShotDamage>();
        systems->AddComponent<ESHealth>();
        systems->AddComponent<ESHealthBar>();
    }
    // A character that aims at group 1 (itself in group 1 too) within `range`.
    CTargeting& Shooter(glm::vec3 at, float range = 10.0f) {
        // The shooter carries a target component of the very group it aims at, so each targeting
        // test also shows that it does not pick itself, although it is at distance 0.
        GameObject& go = Character("shooter", at, 1);
        auto& t = go.AddComponent<CTargeting>();
        // Changes the contents of the list the component already has. Bullets fired later share
        // that same list.
        t.TargetGroupsIndexes->assign({1});
        t.ShootingRange = range;
        return t;
    }
    CBulletShooter& Gun(CTargeting& targeting, const WeaponPreset& preset, float firstDelay) {
        auto& gun = targeting.GetGameObject().AddComponent<CBulletShooter>();
        // Kept by address, so the preset must outlive the frames in which the gun is used.
        gun.FirePreset = &preset;
        gun.FirstShotDelay = firstDelay;
        gun.BulletPrefab = &BulletTemplate();
        return gun;
    }
    // A bullet as a shooter fires it, flying along +x from `at`.
    CBullet& FireBullet(glm::vec3 at, float velocity, float despawnTime, bool through = false) {
        // The pool may hand out a bullet that has flown before, so the flight's values are all
        // written again below, before the next frame moves it.
        Transform& t = pool.Spawn(BulletTemplate(), at, glm::quat());
        auto& b = *t.GetGameObject().GetComponent<CBullet>();
        b.Direction = {1.0f, 0.0f, 0.0f};
        b.Velocity = velocity;
        b.DespawnTime = despawnTime;
        b.Damage = 10.0f;
        b.ImpactDuration = 0.3f;
        b.ShootThrough = through;
        // A new list for each call, aimed at group 1, so no two bullets fired this way share one.
        b.TargetGroupsIndexes = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1});
        return b;
    }
    // Gives "-" when there is no target, the same mark the case tables use for nothing selected.
    static std::string NameOf(const CTargeting& t) {
        const CShootingTarget* target = t.CurrentTarget.Value().Get();
        return target != nullptr ? target->GetGameObject().Name() : "-";
    }
};

TEST_F(ShootingTest, TheNearestSuitableTargetIsSelected) {
    struct Target {
        const char* name;
        glm::vec3 at;
        int group;
    };
    // All cases use the default range of 10. A target at exactly 10 counts and one at 10.01 does
    // not; with two targets at distance 4, the one created first wins.
    struct Case {
        const char* label;
        std::vector<Target> targets;
        const char* selected;
    } cases[] = {
        {"exactly at range", {{"edge", {10, 0, 0}, 1}}, "edge"},
        {"just past range", {{"past", {10.01f, 0, 0}, 1}}, "-"},
        {"a group not aimed at, alone in range", {{"friend", {3, 0, 0}, 2}}, "-"},
        {"nearest of two", {{"far", {5, 0, 0}, 1}, {"near", {0, 0, -3}, 1}}, "near"},
        {"equal distances: the earlier",
         {{"first", {0, 0, 4}, 1}, {"second", {4, 0, 0}, 1}},
         "first"},
        {"the nearer one is of another group",
         {{"friend", {2, 0, 0}, 2}, {"foe", {6, 0, 0}, 1}},
         "foe"},
    };
    Start();
    for (const Case& c : cases) {
        CTargeting& shooter = Shooter({0, 0, 0});
        std::vector<GameObject*> made{&shooter.GetGameObject()};
        for (const Target& t : c.targets) {
            made.push_back(&Character(t.name, t.at, t.group));
        }
        runtime.RunFrames(3);
        EXPECT_EQ(NameOf(shooter), c.selected) << c.label;
        // Shooting must be active exactly when a target was selected, so the expected flag is
        // derived from the name.
        EXPECT_EQ(shooter.ShootingIsActive.Value(), std::string(c.selected) != "-") << c.label;
        for (GameObject* go : made) {
            Object::Destroy(go);
        }
        // Lets the destroyed characters leave the systems before the next case builds new ones at
        // the same origin.
        runtime.RunFrames(1);
    }
}

TEST_F(ShootingTest, ATieStaysWithTheEarlierTargetStepAfterStep) {
    Start();
    CTargeting& shooter = Shooter({0, 0, 0});
    Character("first", {0, 0, 4}, 1);
    // Also 4 units away, in another direction, so the tie is exact and comes up again in each of
    // the 60 frames.
    Character("second", {-4, 0, 0}, 1);
    int changes = 0;
    // Subscribing reports the current value at once, which is the first of the two expected
    // changes; the second is the selection of the first target.
    Subscription s =
        shooter.CurrentTarget.Subscribe([&](const Ref<CShootingTarget>&) { ++changes; });
    Seconds(1.0);
    EXPECT_EQ(NameOf(shooter), "first");
    EXPECT_EQ(changes, 2) << "none, then the first, and no flapping";
}

TEST_F(ShootingTest, WallsHideTargetsOnlyWhenCheckedAndOnTheirLayers) {
    struct Case {
        const char* label;
        bool checkWalls;
        int wallLayer;
        const char* selected;
    } cases[] = {
        {"wall checked", true, kWallLayer, "-"},
        {"walls not checked", false, kWallLayer, "foe"},
        {"the wall is on another layer", true, kCharacterLayer + 5, "foe"},
    };
    Start();
    for (const Case& c : cases) {
        CTargeting& shooter = Shooter({0, 0, 0});
        shooter.CheckWalls = c.checkWalls;
        // The mask is the same in every case, so the unchecked case shows that the flag alone
        // switches the test for walls off.
        shooter.WallsMask = LayerMask::Of({kWallLayer});
        GameObject& foe = Character("foe", {6, 0, 0}, 1);
        // Halfway to the foe and 3 high from the ground, so it covers the whole line between the
        // two characters.
        GameObject& wall = Wall({3, 1.5f, 0}, {0.3f, 3.0f, 3.0f});
        // Replaces the layer that Wall has set. In the last case this is 9 + 5 = 14, which the
        // mask for layer 8 does not contain.
        wall.GetComponent<BoxCollider>()->SetLayer(c.wallLayer);
        runtime.RunFrames(3);
        EXPECT_EQ(NameOf(shooter), c.selected) << c.label;
        for (GameObject* go : {&shooter.GetGameObject(), &foe, &wall}) {
            Object::Destroy(go);
        }
        runtime.RunFrames(1);
    }
}

TEST_F(ShootingTest, ANearerTargetBehindAWallGivesWayToAFartherOneInSight) {
    Start();
    CTargeting& shooter = Shooter({0, 0, 0});
    shooter.CheckWalls = true;
    shooter.WallsMask = LayerMask::Of({kWallLayer});
    Character("hidden", {4, 0, 0}, 1);
    Character("in sight", {0, 0, -7}, 1);
    Character("farther in sight", {0, 0, 8}, 1);
    // Blocks the +x direction alone. The target at 4 drops out, and of the two left at 7 and 8 the
    // nearer wins, so the search must go on past a hidden candidate.
    Wall({2, 1.5f, 0}, {0.3f, 3.0f, 3.0f});
    runtime.RunFrames(3);
    EXPECT_EQ(NameOf(shooter), "in sight");
}

TEST_F(ShootingTest, ExtraBulletsSpreadEvenlyAroundTheTargetDirection) {
    WeaponPreset preset;
    // Two extra bullets and the main one make three, 10 degrees apart and centred on the target:
    // -10, 0 and 10.
    preset.AdditionalBulletsCount = 2;
    preset.BetweenBulletsAngle = 10.0f;
    // Much longer than the 0.2 s the test runs, so exactly one salvo is counted.
    preset.FireInterval = 5.0f;
    Start();
    // The foe at (0, 3, 10) is about 10.44 units away, the root of 9 + 100, so the default range
    // of 10 would miss it.
    CTargeting& shooter = Shooter({0, 0, 0}, 20.0f);
    Gun(shooter, preset, 0.0f);
    Character("foe", {0, 3, 10}, 1);  // higher up: the bullets still fly level
    Seconds(0.2);
    ASSERT_EQ(bulletSpawns, 3);
    std::vector<float> yaws;
    for (CBullet* b : LiveBullets()) {
        EXPECT_NEAR(b->Direction.y, 0.0f, 1e-6f);
        EXPECT_NEAR(glm::length(b->Direction), 1.0f, 1e-5f);
        // Compares the shared pointers, not the numbers in the lists: the bullets must refer to
        // the shooter's own list.
        EXPECT_EQ(b->TargetGroupsIndexes, shooter.TargetGroupsIndexes) << "the shooter's list";
        yaws.push_back(VectorMath::YawDegreesOf(b->Direction, 999.0f));
    }
    ASSERT_EQ(yaws.size(), 3u);
    // The foe lies along +z, which is yaw 0, and the bullets are listed in the order they were
    // spawned, from the lowest angle up.
    EXPECT_NEAR(yaws[0], -10.0f, 1e-3f);
    EXPECT_NEAR(yaws[1], 0.0f, 1e-3f);
    EXPECT_NEAR(yaws[2], 10.0f, 1e-3f);
}

TEST_F(ShootingTest, ARegainedTargetWaitsForTheDelayOrTheRunningIntervalWhicheverIsLater) {
    struct Case {
        const char* label;
        double loseAt;
        double regainAt;
        double secondShotAt;
    } cases[] = {
        {"the interval ends later", 0.7, 0.8, 1.5},
        {"the first-shot delay ends later", 0.7, 1.2, 1.7},
    };
    WeaponPreset preset;
    // The first shot falls at 0.5 s, so the interval ends at 1.5. Regained at 0.8, the target's
    // delay ends at 1.3 and the interval decides: 1.5. Regained at 1.2, the delay ends at 1.7 and
    // decides instead.
    preset.FireInterval = 1.0f;
    preset.BulletDespawnTime = 0.1f;
    Start();
    for (const Case& c : cases) {
        CTargeting& shooter = Shooter({0, 0, 0});
        Gun(shooter, preset, 0.5f);
        GameObject& foe = Character("foe", {0, 0, 6}, 1);
        // The counter still holds the shots of the previous case.
        bulletSpawns = 0;
        const double start = Time::TimeSinceStart();
        std::vector<double> shots;
        while (Time::TimeSinceStart() - start < 2.0) {
            const double t = Time::TimeSinceStart() - start;
            if (t >= c.loseAt && t < c.regainAt) {
                // Switching off the target component hides the foe from targeting while the object
                // stays in place. It is repeated in each frame of the gap.
                foe.GetComponent<CShootingTarget>()->Disable();
            } else if (t >= c.regainAt) {
                foe.GetComponent<CShootingTarget>()->Enable();
            }
            const int before = bulletSpawns;
            // Stepping one frame at a time dates each shot to within a frame, well inside the
            // tolerance of 0.05 s.
            runtime.Step();
            if (bulletSpawns != before) {
                shots.push_back(Time::TimeSinceStart() - start);
            }
        }
        // Stops the test here if a shot is missing, because the lines below index the first two.
        ASSERT_GE(shots.size(), 2u) << c.label;
        EXPECT_NEAR(shots[0], 0.5, 0.05) << c.label;
        EXPECT_NEAR(shots[1], c.secondShotAt, 0.05) << c.label;
        Object::Destroy(&shooter.GetGameObject());
        Object::Destroy(&foe);
        // Gives bullets still under way time to return to the pool before the next case counts
        // spawns.
        Seconds(1.5);
    }
}

TEST_F(ShootingTest, ABulletHitsWhatItMayAndIsStoppedByWalls) {
    struct Case {
        const char* label;
        int group;
        bool wall;
        bool trigger;
        int shots;
        int targetFx;
        int plainFx;
        bool stopped;
    } cases[] = {
        {"a target of its groups", 1, false, false, 1, 1, 0, true},
        {"a target of another group", 2, false, false, 0, 0, 0, false},
        {"a wall", 1, true, false, 0, 0, 1, true},
        {"a trigger", 1, false, true, 0, 0, 0, false},
    };
    Start();
    for (const Case& c : cases) {
        GameObject* obstacle = nullptr;
        int shots = 0;
        DirectionalHitData last;
        Subscription s;
        if (c.wall) {
            // The bullet flies at y = 1, the middle of this wall and also the height of a
            // character's capsule centre, so it meets either obstacle squarely.
            obstacle = &Wall({4, 1, 0}, {0.2f, 3.0f, 3.0f});
        } else {
            obstacle = &Character("target", {4, 0, 0}, c.group);
            obstacle->GetComponent<CapsuleCollider>()->SetIsTrigger(c.trigger);
            s = obstacle->GetComponent<CBulletHittable>()->Shot.Subscribe(
                [&](const DirectionalHitData& hit) {
                    ++shots;
                    last = hit;
                });
        }
        // Bullets of earlier cases have raised these, so each case counts from zero.
        hitEffects = targetEffects = disappearEffects = 0;
        CBullet& bullet = FireBullet({0, 1, 0}, 20.0f, 3.0f);
        Seconds(0.5);  // 10 m: well past the obstacle at 4 m
        EXPECT_EQ(shots, c.shots) << c.label;
        EXPECT_EQ(targetEffects, c.targetFx) << c.label;
        EXPECT_EQ(hitEffects, c.plainFx) << c.label;
        // A stopped bullet loses both its view and its collider while its object waits for the
        // return, so both are compared with the same flag.
        EXPECT_EQ(!bullet.ViewPart->ActiveSelf(), c.stopped) << c.label;
        EXPECT_EQ(!bullet.HitCollider->Enabled(), c.stopped) << c.label;
        if (c.shots > 0) {
            EXPECT_EQ(last.HitDirection, glm::vec3(1, 0, 0));
            EXPECT_EQ(last.Damage, 10.0f);
            EXPECT_EQ(last.ImpactDuration, 0.3f);
            // An unstopped bullet would be near x = 10 by now, so a position under 5 shows that it
            // halted at the obstacle.
            EXPECT_LT(bullet.GetTransform().Position().x, 5.0f) << "it stopped there";
        }
        Seconds(4.0);  // its time ends at 3 s, a second later it is back
        EXPECT_FALSE(bullet.GetGameObject().ActiveSelf()) << c.label << ": back in the pool";
        // The disappear effect belongs to a flight that runs out of time. A bullet that hit
        // something has shown a hit effect instead.
        EXPECT_EQ(disappearEffects, c.stopped ? 0 : 1) << c.label;
        // The handler writes to locals of this loop pass, so it is detached before the obstacle
        // goes. In the wall case nothing was subscribed.
        s.Dispose();
        Object::Destroy(obstacle);
        runtime.RunFrames(1);
    }
}

TEST_F(ShootingTest, AShootThroughBulletHitsEveryTargetAndEndsByTime) {
    Start();
    // Sized up front, since the handlers refer to the vector itself and raise the element for
    // their own target.
    std::vector<int> shots(2, 0);
    std::vector<Subscription> subs;
    for (int i = 0; i < 2; ++i) {
        GameObject& target = Character("target", {3.0f + 3.0f * i, 0, 0}, 1);
        subs.push_back(target.GetComponent<CBulletHittable>()->Shot.Subscribe(
            [&shots, i](const DirectionalHitData&) { ++shots[i]; }));
    }
    // At 20 units a second it passes the targets at 3 and 6 within about 0.3 s and is still flying
    // at 0.9 s. Its time ends at 1.0, between the two checks.
    CBullet& bullet = FireBullet({0, 1, 0}, 20.0f, 1.0f, true);
    Seconds(0.9);
    EXPECT_EQ(shots, (std::vector<int>{1, 1}));
    EXPECT_TRUE(bullet.ViewPart->ActiveSelf());
    Seconds(0.2);
    EXPECT_FALSE(bullet.ViewPart->ActiveSelf());
    EXPECT_EQ(disappearEffects, 1);
}

// A hit in the bullet's last second used to leave its flight timer running: a second despawn,
// the disappear effect after the hit, and a second return that took a re-spawned bullet back.
TEST_F(ShootingTest, ABulletHitInItsLastSecondIsDespawnedAndReturnedOnce) {
    Start();
    Character("target", {10, 0, 0}, 1);  // reached after about 0.97 s at 10 units/s
    CBullet& bullet = FireBullet({0, 1, 0}, 10.0f, 1.5f);
    GameObject& go = bullet.GetGameObject();
    // The hit comes at about 0.97 s and the return a second later, so at 1.2 s the bullet is
    // hidden but not yet back in the pool.
    Seconds(1.2);
    EXPECT_FALSE(bullet.ViewPart->ActiveSelf()) << "hit";
    EXPECT_TRUE(go.ActiveSelf()) << "returned a second after the hit";
    Seconds(0.9);  // 2.1 s: past the hit's return and the flight's end
    EXPECT_FALSE(go.ActiveSelf());
    EXPECT_EQ(disappearEffects, 0) << "no disappear effect after a hit";
    // Exactly one free bullet: a second return of the same object would show up here.
    EXPECT_EQ(mainPool.FreeCount(BulletTemplate()), 1u);

    // Spawned again at once: nothing of the earlier flight may take it back.
    CBullet& again = FireBullet({0, 1, 20}, 1.0f, 3.0f);
    // The rest of the test watches the first bullet's object, which means something only if the
    // pool reused it, so a mismatch ends the test.
    ASSERT_EQ(&again, &bullet) << "the pool hands out the same bullet";
    // Short of the new flight's 3 s, yet long enough for any timer left from the first flight to
    // fire. At z = 20 and 1 unit a second the bullet stays far from the target.
    Seconds(2.5);
    EXPECT_TRUE(go.ActiveSelf());
    EXPECT_TRUE(again.ViewPart->ActiveSelf());
    // 4.5 s after the second spawn: the flight ended at 3 s and the return followed a second
    // later.
    Seconds(2.0);
    EXPECT_FALSE(go.ActiveSelf()) << "its own time ran out and it went back";
    // Effects are counted over both flights, so the single one belongs to the second, which ended
    // by time.
    EXPECT_EQ(disappearEffects, 1);
}

TEST_F(ShootingTest, HealthFallsHealsUpToItsMaximumAndReportsEveryBlowAtZero) {
    Start();
    GameObject& go = Character("target", {0, 0, 0}, 1);
    runtime.RunFrames(1);
    CHealth& health = *go.GetComponent<CHealth>();
    int deaths = 0;
    Subscription s = health.Died.Subscribe([&] { ++deaths; });
    // Starting from 100, a blow of 30 leaves 70, and a heal of 50 stops at 100 instead of 120.
    // There is no lower limit: 5 more damage at zero gives -5 and reports another death, while a
    // heal of 10 from there gives 5 and reports none.
    struct Step {
        const char* label;
        float damage;  // negative: a heal of that much
        float health;
        int deaths;
    } steps[] = {
        {"a blow", 30.0f, 70.0f, 0},
        {"a heal past the maximum", -50.0f, 100.0f, 0},
        {"to zero", 100.0f, 0.0f, 1},
        {"below zero again", 5.0f, -5.0f, 2},
        {"a heal from below", -10.0f, 5.0f, 2},
    };
    for (const Step& step : steps) {
        // The sign chooses the command, and Heal is given the positive amount. Both act at once,
        // so no frame is run before the checks.
        if (step.damage >= 0.0f) {
            health.TakeDamage.Execute(step.damage);
        } else {
            health.Heal.Execute(-step.damage);
        }
        EXPECT_FLOAT_EQ(health.CurrentHealthAmount.Value(), step.health) << step.label;
        EXPECT_EQ(deaths, step.deaths) << step.label;
    }
}

TEST_F(ShootingTest, InvulnerabilityIgnoresDamageSoonAfterTheLastOneAndAtTheStart) {
    Start();
    GameObject& go = Character("target", {0, 0, 0}, 1);
    CHealth& health = *go.GetComponent<CHealth>();
    // Set before the frame below, so the value is in place when the character's first blow
    // arrives.
    health.InvulnerabilityAfterDamageTaken = 1.0f;
    runtime.RunFrames(1);
    health.TakeDamage.Execute(10.0f);
    EXPECT_FLOAT_EQ(health.CurrentHealthAmount.Value(), 100.0f)
        << "the last damage time starts at 0: the first second of the game is covered";
    // About 1.05 s on the clock now, just past the protected first second, so the next blow
    // counts.
    Seconds(1.0);
    health.TakeDamage.Execute(10.0f);
    EXPECT_FLOAT_EQ(health.CurrentHealthAmount.Value(), 90.0f);
    Seconds(0.5);
    health.TakeDamage.Execute(10.0f);
    EXPECT_FLOAT_EQ(health.CurrentHealthAmount.Value(), 90.0f) << "within the second";
    // 1.1 s after the last accepted blow but only 0.6 s after the ignored one. That this blow
    // counts shows that ignored damage does not restart the protection.
    Seconds(0.6);
    health.TakeDamage.Execute(10.0f);
    EXPECT_FLOAT_EQ(health.CurrentHealthAmount.Value(), 80.0f);
}

TEST_F(ShootingTest, AShotBecomesDamage) {
    Start();
    GameObject& go = Character("target", {0, 0, 0}, 1);
    runtime.RunFrames(1);
    // The three values are direction, damage and impact duration. The damage of 25 takes health
    // from 100 to 75 within the call, without a frame in between.
    go.GetComponent<CBulletHittable>()->Shot.Execute({{1, 0, 0}, 25.0f, 0.1f});
    EXPECT_FLOAT_EQ(go.GetComponent<CHealth>()->CurrentHealthAmount.Value(), 75.0f);
}

TEST_F(ShootingTest, TheHealthBarShowsOnlyBetweenFullAndEmpty) {
    GameObject& go = Character("target", {0, 0, 0}, 1);
    CHealth& health = *go.GetComponent<CHealth>();
    GameObject& bar = GameObject::Create("bar");
    // The bar is attached before Start, so it is already there when the systems first see the
    // character.
    health.ProgressBarObject = &bar;
    health.ProgressBarImage = &bar.AddComponent<UIImage>();
    Start();
    // The bar shows above 0 and below 100, filled with health over maximum, so 40 gives 0.4.
    // Outside that it is hidden and its fill goes back to 1.
    struct Case {
        float health;
        bool shown;
        float fill;
    } cases[] = {{100.0f, false, 1.0f}, {40.0f, true, 0.4f},  {0.0f, false, 1.0f},
                 {-3.0f, false, 1.0f},  {99.0f, true, 0.99f}, {120.0f, false, 1.0f}};
    for (const Case& c : cases) {
        // Written straight into the value, past the damage and heal commands, which is how a case
        // can reach 120 although healing stops at 100.
        health.CurrentHealthAmount.SetValue(c.health);
        EXPECT_EQ(bar.ActiveSelf(), c.shown) << c.health;
        EXPECT_FLOAT_EQ(health.ProgressBarImage->FillAmount, c.fill) << c.health;
    }
}

}  // namespace
}  // namespace CombatTest
