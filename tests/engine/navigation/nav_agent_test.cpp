// Agents on a surface: moving to a destination, clamped destinations, leaving and rejoining,
// agents off the mesh, and the same run twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/nav_surface.h"
#include "tests/engine/navigation/nav_test_level.h"

namespace {
using namespace Engine;

class NavAgentTest : public ::testing::Test {
protected:
    // The level is built before each test, so agents find a mesh when they are spawned. A failed
    // assertion here keeps the test body from running on a surface without one.
    void SetUp() override {
        surface = &GameObject::Create("level").AddComponent<NavSurface>();
        const std::vector<glm::vec3> seeds = {NavTestLevel::kSpawn};
        std::string error;
        ASSERT_TRUE(surface->Build(NavTestLevel::Geometry(), seeds, NavMeshSettings{}, error))
            << error;
    }
    // The position is set before the component is added, because the agent takes its place on the
    // mesh when it is added: the tests read OnMesh right after this call, with no frame run.
    NavAgent& Spawn(const std::string& name, const glm::vec3& at) {
        GameObject& go = GameObject::Create(name);
        go.GetTransform().SetPosition(at);
        return go.AddComponent<NavAgent>();
    }
    // Agents stop once within their radius of their destination.
    static constexpr float kArrived = NavAgentParams{}.Radius + 0.01f;
    // Height is left out, so a gap between the agent's y and that of its goal does not count as
    // distance still to go.
    static float Flat(const glm::vec3& a, const glm::vec3& b) {
        return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
    }

    // Declared first, so that it exists before SetUp creates objects. The surface below is a plain
    // pointer to a component and does not own it.
    Runtime runtime;
    NavSurface* surface = nullptr;
};

TEST_F(NavAgentTest, AgentWalksToItsDestinationAndFacesItsWay) {
    NavAgent& agent = Spawn("walker", NavTestLevel::kSpawn);
    ASSERT_TRUE(agent.OnMesh());
    const glm::vec3 goal(7.0f, 0.0f, -7.0f);  // along +x, past nothing
    ASSERT_TRUE(agent.SetDestination(goal));
    // Facing is checked on the way, while the agent has a direction of travel. Forward is +z
    // turned by its rotation, and an x above 0.9 means within about 26 degrees of the way to the
    // goal.
    runtime.RunFrames(30);
    const glm::vec3 forward = agent.GetTransform().Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_GT(forward.x, 0.9f);
    EXPECT_GT(agent.GetTransform().Position().x, NavTestLevel::kSpawn.x + 1.0f);
    runtime.RunFrames(60 * 8);
    EXPECT_LT(Flat(agent.GetTransform().Position(), goal), kArrived);
    // Being near the goal is not enough: an agent circling it would pass the distance check but
    // not this one.
    EXPECT_LT(glm::length(agent.Velocity()), 0.1f);
}

TEST_F(NavAgentTest, AgentSentOntoTheBlockArrivesAtTheClampedPoint) {
    NavAgent& agent = Spawn("climber", NavTestLevel::kSpawn);
    // A point that cannot be stood on is still accepted; the agent takes the nearest place it can
    // use instead, and Destination returns that place and not the one asked for.
    ASSERT_TRUE(agent.SetDestination(NavTestLevel::kBlockTop));
    EXPECT_GT(Flat(agent.Destination(), NavTestLevel::kBlockTop), 2.0f);
    runtime.RunFrames(60 * 10);
    // Judged against the clamped point, the agent has arrived and stands still at the foot.
    EXPECT_GT(Flat(agent.Destination(), NavTestLevel::kBlockTop), 2.0f);
    EXPECT_LT(Flat(agent.GetTransform().Position(), agent.Destination()), kArrived);
    EXPECT_LT(glm::length(agent.Velocity()), 0.1f);
}

TEST_F(NavAgentTest, AgentSentToTheUnreachableIslandStopsAtTheFloorsEdge) {
    // The second seed gives the island a mesh of its own. The goal is then on the mesh but no path
    // leads there, unlike the block, where the goal itself is off it.
    const std::vector<glm::vec3> seeds = {NavTestLevel::kSpawn, NavTestLevel::kIslandTop};
    std::string error;
    // This replaces the mesh from SetUp and comes before the agent is spawned, so the agent joins
    // the new one.
    ASSERT_TRUE(surface->Build(NavTestLevel::Geometry(), seeds, NavMeshSettings{}, error));
    NavAgent& agent = Spawn("swimmer", {7.0f, 0.0f, 0.0f});
    ASSERT_TRUE(agent.SetDestination(NavTestLevel::kIslandTop));
    runtime.RunFrames(60 * 5);
    // The destination has been pulled back to the floor's side of the gap, and arrival is judged
    // against that point.
    EXPECT_LT(agent.Destination().x, 10.0f);
    EXPECT_LT(Flat(agent.GetTransform().Position(), agent.Destination()), kArrived);
}

TEST_F(NavAgentTest, DisabledAgentStaysAndResumesItsDestinationWhenEnabled) {
    NavAgent& agent = Spawn("pausing", NavTestLevel::kSpawn);
    const glm::vec3 goal(7.0f, 0.0f, 7.0f);
    agent.SetDestination(goal);
    runtime.RunFrames(60);
    agent.SetEnabled(false);
    const glm::vec3 stopped = agent.GetTransform().Position();
    runtime.RunFrames(60);
    // Compared exactly, since a disabled agent must not be moved at all, not even slightly. It
    // also gives up its place on the mesh.
    EXPECT_EQ(agent.GetTransform().Position(), stopped);
    EXPECT_FALSE(agent.OnMesh());
    // The destination is not set again, so reaching the goal shows that it was kept while the
    // agent was off the mesh.
    agent.SetEnabled(true);
    runtime.RunFrames(60 * 10);
    EXPECT_LT(Flat(agent.GetTransform().Position(), goal), kArrived);
}

TEST_F(NavAgentTest, SpeedZeroHoldsTheAgent) {
    NavAgent& agent = Spawn("held", NavTestLevel::kSpawn);
    // The agent has a valid destination and stays on the mesh; only its speed holds it. The check
    // allows 0.05 for a small shift, where the disabled agent above must not move at all.
    agent.SetSpeed(0.0f);
    agent.SetDestination({7.0f, 0.0f, 7.0f});
    runtime.RunFrames(120);
    EXPECT_LT(Flat(agent.GetTransform().Position(), NavTestLevel::kSpawn), 0.05f);
}

TEST_F(NavAgentTest, AgentOffTheMeshIsNamedAndStaysPut) {
    // The capture has to start before the agent is spawned, as the error is logged then and not in
    // a later frame.
    LogCapture capture;
    NavAgent& agent = Spawn("lost bot", {40.0f, 0.0f, 40.0f});
    EXPECT_FALSE(agent.OnMesh());
    EXPECT_TRUE(capture.Contains(LogLevel::Error,
                                 "navigation agent lost bot is off the navigation mesh and stays "
                                 "where it is"));
    // The destination itself is a good one; it is refused because the agent has no place to start
    // from.
    EXPECT_FALSE(agent.SetDestination(NavTestLevel::kSpawn));
    runtime.RunFrames(30);
    EXPECT_EQ(agent.GetTransform().Position(), glm::vec3(40.0f, 0.0f, 40.0f));
}

TEST_F(NavAgentTest, EmptySurfaceSaysSoOnceAndAgentsStayIdleQuietly) {
    LogCapture capture;
    std::string error;
    // Empty geometry is not a failure: Build returns true and logs a warning instead of filling in
    // the error.
    ASSERT_TRUE(surface->Build(NavGeometry{}, {}, NavMeshSettings{}, error));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "navigation mesh is empty"));
    NavAgent& agent = Spawn("idle", NavTestLevel::kSpawn);
    EXPECT_FALSE(agent.SetDestination({1.0f, 0.0f, 1.0f}));
    runtime.RunFrames(10);
    // An agent without a mesh to stand on logs no error here, unlike the lost one above, whose
    // surface does have a mesh.
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
}

TEST_F(NavAgentTest, AgentsBuiltBeforeTheMeshJoinWhenItIsBuilt) {
    std::string error;
    ASSERT_TRUE(surface->Build(NavGeometry{}, {}, NavMeshSettings{}, error));
    NavAgent& agent = Spawn("early", NavTestLevel::kSpawn);
    // The result is not checked, as there is no mesh to find the point on yet. The request is
    // remembered all the same and is followed once the mesh is built.
    agent.SetDestination({7.0f, 0.0f, -7.0f});
    const std::vector<glm::vec3> seeds = {NavTestLevel::kSpawn};
    ASSERT_TRUE(surface->Build(NavTestLevel::Geometry(), seeds, NavMeshSettings{}, error));
    // No frame has run since the build, so it is the build itself that lets waiting agents in.
    EXPECT_TRUE(agent.OnMesh());
    runtime.RunFrames(60 * 8);
    EXPECT_LT(Flat(agent.GetTransform().Position(), {7.0f, 0.0f, -7.0f}), kArrived);
}

// A crowd crossing itself: the same start gives the same places, frame for frame.
std::vector<glm::vec3> CrossingRun() {
    // Each run has its own runtime, gone by the time the function returns, so the second run
    // starts from nothing. That is also why the test below is a plain TEST: the fixture would
    // bring a runtime of its own.
    Runtime runtime;
    NavSurface& surface = GameObject::Create("level").AddComponent<NavSurface>();
    const std::vector<glm::vec3> seeds = {NavTestLevel::kSpawn};
    std::string error;
    // An ASSERT cannot be used here, as it returns without a value and this function has to give
    // one back.
    EXPECT_TRUE(surface.Build(NavTestLevel::Geometry(), seeds, NavMeshSettings{}, error));
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 12; ++i) {
        GameObject& go = GameObject::Create("a" + std::to_string(i));
        // Even agents start on the left and odd ones on the right, each bound for the opposite
        // side with z turned over. Agent 0 goes from (-8, 0, -6) to (8, 0, 6) and agent 1 from (8,
        // 0, -5) to (-8, 0, 5), so their ways cross near the middle and they must avoid each
        // other.
        const float z = -6.0f + static_cast<float>(i);
        go.GetTransform().SetPosition({i % 2 == 0 ? -8.0f : 8.0f, 0.0f, z});
        agents.push_back(&go.AddComponent<NavAgent>());
        agents.back()->SetDestination({i % 2 == 0 ? 8.0f : -8.0f, 0.0f, -z});
    }
    runtime.RunFrames(200);
    // The positions are copied out, since the agents do not outlive the runtime.
    std::vector<glm::vec3> places;
    for (NavAgent* agent : agents) {
        places.push_back(agent->GetTransform().Position());
    }
    return places;
}

TEST(NavCrowdRuns, SameStartGivesTheSamePlaces) {
    // The first run is finished before the second starts. The places are compared exactly, without
    // a tolerance, so the smallest difference in the order or result of a step fails the test.
    const auto first = CrossingRun();
    EXPECT_EQ(first, CrossingRun());
}

}  // namespace
