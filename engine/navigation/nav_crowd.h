// NavCrowd: agents steered together over one NavMesh, avoiding each other.
#pragma once

#include <memory>

#include <glm/vec3.hpp>

namespace Engine {

class NavMesh;

struct NavAgentParams {
    float Radius = 0.5f;
    float Height = 2.0f;
    float Speed = 3.5f;  // top speed, units per second
    float Acceleration = 8.0f;
};

class NavCrowd {
public:
    // The mesh must outlive the crowd.
    NavCrowd(const NavMesh& mesh, int maxAgents);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // The agent's id, or -1 when `position` is off the mesh or the crowd is full.
    int Add(const glm::vec3& position, const NavAgentParams& params);
    void Remove(int id);
    // Heads for the mesh point nearest `target` (returned in `destination`); false, and no
    // move, when the agent has no place on the mesh.
    bool SetDestination(int id, const glm::vec3& target, glm::vec3& destination);
    // Where the agent is heading: once its path is planned, the path's end, which is the point
    // nearest the target that the path reaches; before that, the mesh point of SetDestination.
    glm::vec3 Destination(int id) const;
    void Stop(int id);  // keeps the place, drops the destination
    void SetSpeed(int id, float speed);
    // Steps every agent; one within its radius of its path's end stops there.
    void Update(float deltaSeconds);

    glm::vec3 Position(int id) const;
    glm::vec3 Velocity(int id) const;
    int AgentCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine
