// Bots on the navigation mesh: distance to the player, agent movement and arrival, and the
// idle, wander and chase behaviours.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "tests/game/systems/kit/kit_fixture.h"

namespace {
using namespace KitTest;

// Height counts for one bot and not for the other. With the player at (3, 2, -2) and the bots at z
// = -6, the offsets are 3 along x and 4 along z, so the flat bot reads 9 + 16 = 25 and the full
// one adds the squared height difference.
TEST_F(KitFixture, DistanceToThePlayerFollowsThePlayerValue) {
    Start();
    Bot flat = AddBot("flat", {0.0f, 0.0f, -6.0f});
    Bot full = AddBot("full", {0.0f, 0.0f, -6.0f});
    flat.Distance->IgnoreY = true;
    runtime.RunFrames(1);
    // Without a player the value is the sentinel kNoPlayer, so code that compares distances must
    // allow for it.
    EXPECT_EQ(flat.Distance->DistanceToPlayerSqr, CDistanceToPlayer::kNoPlayer);
    GameObject& player = AddPlayer({3.0f, 2.0f, -2.0f});
    runtime.RunFrames(1);
    // The agents stand on the mesh, which lies a little above the floor: read their heights.
    const float dyFull = 2.0f - full.Object->GetTransform().Position().y;
    EXPECT_NEAR(full.Distance->DistanceToPlayerSqr, 9.0f + 16.0f + dyFull * dyFull, 0.05f);
    EXPECT_NEAR(flat.Distance->DistanceToPlayerSqr, 25.0f, 0.05f);
    // Emptied: the last player still counts while its object lives.
    world->Player.SetValue(Ref<GameObject>());
    runtime.RunFrames(1);
    EXPECT_NEAR(flat.Distance->DistanceToPlayerSqr, 25.0f, 0.05f);
    // Emptying the player value did not bring the sentinel back; the end of the player object
    // does.
    Object::Destroy(&player);
    runtime.RunFrames(2);
    EXPECT_EQ(flat.Distance->DistanceToPlayerSqr, CDistanceToPlayer::kNoPlayer);
}

// IsMoving and the distance to the target are read right after the target is set, with no frame
// between, so both must be up to date when SetValue returns.
TEST_F(KitFixture, AgentHeadsForItsTargetAndReportsArrivalOnce) {
    Start();
    Bot bot = AddBot("walker", kSpawn);
    int reached = 0;
    auto s = bot.Movement->ReachedPathTarget.Subscribe([&] { ++reached; });
    bot.Movement->CurrentPathTarget.SetValue({6.0f, 0.0f, -7.0f});
    EXPECT_TRUE(bot.Movement->IsMoving.Value());
    const float start = bot.Movement->DistanceToTargetSqr.Value();
    RunSeconds(1.0);
    EXPECT_LT(bot.Movement->DistanceToTargetSqr.Value(), start);
    // Seven seconds in total leave the bot standing at its target for a while, so an arrival
    // raised again on later frames would show as a count above 1.
    RunSeconds(6.0);
    EXPECT_EQ(reached, 1);
    EXPECT_FALSE(bot.Movement->IsMoving.Value());
    // The same target again starts nothing.
    bot.Movement->CurrentPathTarget.SetValue({6.0f, 0.0f, -7.0f});
    RunSeconds(0.5);
    EXPECT_EQ(reached, 1);
    EXPECT_FALSE(bot.Movement->IsMoving.Value());
}

// A target the agent cannot stand on still ends in one arrival: it walks as near as the mesh
// allows and stops there.
TEST_F(KitFixture, TargetOnTopOfTheBlockIsReachedAtItsFoot) {
    Start();
    Bot bot = AddBot("climber", kSpawn);
    int reached = 0;
    auto s = bot.Movement->ReachedPathTarget.Subscribe([&] { ++reached; });
    bot.Movement->CurrentPathTarget.SetValue(kBlockTop);
    RunSeconds(8.0);
    EXPECT_EQ(reached, 1);
    EXPECT_FALSE(bot.Movement->IsMoving.Value());
    // The lower bound shows that the bot did not get onto the block, the upper one that it did
    // walk up to it.
    EXPECT_GT(Flat(bot.Object->GetTransform().Position(), kBlockTop), 2.0f);
    EXPECT_LT(Flat(bot.Object->GetTransform().Position(), kBlockTop), 4.0f);
}

// The path target outlives the pause. It is set once, before the agent is switched off, and the
// bot heads for it again with no new SetValue.
TEST_F(KitFixture, SwitchingTheAgentOffStopsItAndOnHeadsOnAgain) {
    Start();
    Bot bot = AddBot("pausing", kSpawn);
    bot.Movement->CurrentPathTarget.SetValue({7.0f, 0.0f, 7.0f});
    RunSeconds(1.0);
    bot.Movement->NMAgentEnabled.SetValue(false);
    EXPECT_FALSE(bot.Movement->IsMoving.Value());
    const glm::vec3 stopped = bot.Object->GetTransform().Position();
    RunSeconds(1.0);
    // Compared exactly, without a tolerance: a paused agent may not drift at all.
    EXPECT_EQ(bot.Object->GetTransform().Position(), stopped);
    bot.Movement->NMAgentEnabled.SetValue(true);
    EXPECT_TRUE(bot.Movement->IsMoving.Value());
    RunSeconds(8.0);
    EXPECT_LT(Flat(bot.Object->GetTransform().Position(), {7.0f, 0.0f, 7.0f}), 1.5f);
    EXPECT_FALSE(bot.Movement->IsMoving.Value());
}

// The speed reaches the agent inside Execute, as no frame runs before the check. Disabling the
// movement component brings it to 0 within a frame.
TEST_F(KitFixture, SpeedSignalSetsTheAgentAndLeavingTheSystemStopsIt) {
    Start();
    Bot bot = AddBot("runner", kSpawn);
    bot.Movement->SetMovespeed.Execute(6.0f);
    EXPECT_EQ(bot.Agent->Speed(), 6.0f);
    bot.Object->GetComponent<CBot>()->Disable();  // the behaviour system lets go; speed stays
    bot.Movement->Disable();
    runtime.RunFrames(1);
    EXPECT_EQ(bot.Agent->Speed(), 0.0f);
}

// Going through RandomMovement first makes the step to Idle a real change of state. Idle then
// replaces the far target (7, 0, 7) with the bot's own position.
TEST_F(KitFixture, IdleBotTargetsWhereItStands) {
    Start();
    Bot bot = AddBot("idle", {3.0f, 0.0f, -6.0f});
    bot.Movement->CurrentPathTarget.SetValue({7.0f, 0.0f, 7.0f});
    bot.Behaviour->CurrentBehaviorState.SetValue(BotBehaviorState::RandomMovement);
    bot.Behaviour->CurrentBehaviorState.SetValue(BotBehaviorState::Idle);
    EXPECT_EQ(bot.Movement->CurrentPathTarget.Value(), bot.Object->GetTransform().Position());
}

TEST_F(KitFixture, WanderingBotArrivesAgainAndAgainAtNewPointsOfTheMesh) {
    Start();
    Bot bot = AddBot("wanderer", kSpawn);
    std::vector<glm::vec3> targets;
    // The target is read inside the arrival callback, so what is stored is the target in force at
    // the moment the arrival is raised.
    auto s = bot.Movement->ReachedPathTarget.Subscribe(
        [&] { targets.push_back(bot.Movement->CurrentPathTarget.Value()); });
    bot.Behaviour->CurrentBehaviorState.SetValue(BotBehaviorState::RandomMovement);
    RunSeconds(40.0);
    ASSERT_GE(targets.size(), 4u);
    // The set compares coordinates exactly. Equal sizes at the end mean that no target was drawn
    // twice.
    std::set<std::tuple<float, float, float>> distinct;
    for (const glm::vec3& t : targets) {
        distinct.insert({t.x, t.y, t.z});
        // A wander target must lie within 0.3 of the mesh and inside the arena, 10 units either
        // way along x and z.
        EXPECT_TRUE(surface->Mesh()->NearestPoint(t, 0.3f).has_value());
        EXPECT_LE(std::abs(t.x), 10.0f);
        EXPECT_LE(std::abs(t.z), 10.0f);
    }
    EXPECT_EQ(distinct.size(), targets.size());
}

TEST_F(KitFixture, WanderingBotFarFromTheMeshNeitherHangsNorMoves) {
    Start();
    LogCapture log;
    Bot bot = AddBot("stray", {60.0f, 0.0f, 60.0f});
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "navigation agent stray is off the navigation mesh and stays where "
                             "it is"));
    bot.Behaviour->CurrentBehaviorState.SetValue(BotBehaviorState::RandomMovement);
    RunSeconds(2.0);  // returns: each frame draws a bounded number of points
    EXPECT_EQ(bot.Object->GetTransform().Position(), glm::vec3(60.0f, 0.0f, 60.0f));
    EXPECT_FALSE(bot.Movement->IsMoving.Value());
    // Back on the mesh, the same state wanders.
    bot.Behaviour->CurrentBehaviorState.SetValue(BotBehaviorState::Idle);
    // The agent is off while its transform is moved by hand; switched on again at kSpawn, it finds
    // the mesh there. The state went back to Idle first, so that setting RandomMovement below is a
    // change again.
    bot.Agent->SetEnabled(false);
    bot.Object->GetTransform().SetPosition(kSpawn);
    bot.Agent->SetEnabled(true);
    bot.Behaviour->CurrentBehaviorState.SetValue(BotBehaviorState::RandomMovement);
    RunSeconds(1.0);
    EXPECT_GT(Flat(bot.Object->GetTransform().Position(), kSpawn), 0.5f);
}

// Chasing copies the player's position into the path target on every third frame only, so the
// target may lag behind a moving player by up to two frames.
TEST_F(KitFixture, ChasingBotTakesThePlayersPlaceEveryThirdFrame) {
    Start();
    Bot bot = AddBot("chaser", kSpawn);
    const glm::vec3 idleTarget = bot.Movement->CurrentPathTarget.Value();
    bot.Behaviour->CurrentBehaviorState.SetValue(BotBehaviorState::ChasePlayer);
    runtime.RunFrames(3);
    // No player yet: the target stays.
    EXPECT_EQ(bot.Movement->CurrentPathTarget.Value(), idleTarget);
    GameObject& player = AddPlayer({5.0f, 0.0f, 5.0f});
    // Three frames span one whole period, so a refresh falls among them whatever the phase.
    runtime.RunFrames(3);
    EXPECT_EQ(bot.Movement->CurrentPathTarget.Value(), glm::vec3(5.0f, 0.0f, 5.0f));
    std::vector<int> changedOn;
    // The player moves 0.1 along z before each frame, so a refresh always yields a new value and
    // can be seen. Nine frames at one refresh in three give three changes.
    for (int frame = 0; frame < 9; ++frame) {
        player.GetTransform().SetPosition(
            {5.0f, 0.0f, 5.0f - 0.1f * static_cast<float>(frame + 1)});
        const glm::vec3 before = bot.Movement->CurrentPathTarget.Value();
        runtime.RunFrames(1);
        if (bot.Movement->CurrentPathTarget.Value() != before) {
            changedOn.push_back(frame);
        }
    }
    ASSERT_EQ(changedOn.size(), 3u);
    EXPECT_EQ(changedOn[1] - changedOn[0], 3);
    EXPECT_EQ(changedOn[2] - changedOn[1], 3);
    RunSeconds(6.0);
    EXPECT_LT(Flat(bot.Object->GetTransform().Position(), player.GetTransform().Position()), 1.6f);
    // The player gone: the last target holds.
    const glm::vec3 last = bot.Movement->CurrentPathTarget.Value();
    Object::Destroy(&player);
    RunSeconds(0.5);
    EXPECT_EQ(bot.Movement->CurrentPathTarget.Value(), last);
}

// With no mesh to walk on, wandering and chasing must both leave the bot exactly where it spawned.
// The empty mesh is worth a warning, but nothing after it may log an error.
TEST_F(KitFixture, OnAnEmptyMeshBotsStayIdleAndNothingFails) {
    LogCapture log;
    Start(NavGeometry{});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "navigation mesh is empty"));
    Bot bot = AddBot("idle", kSpawn);
    bot.Behaviour->CurrentBehaviorState.SetValue(BotBehaviorState::RandomMovement);
    RunSeconds(1.0);
    bot.Behaviour->CurrentBehaviorState.SetValue(BotBehaviorState::ChasePlayer);
    AddPlayer({1.0f, 0.0f, 1.0f});
    RunSeconds(1.0);
    EXPECT_EQ(bot.Object->GetTransform().Position(), kSpawn);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
