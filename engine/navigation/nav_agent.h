// NavAgent: an object steered by the current NavSurface's crowd while the agent is enabled.
// Disabling it takes it out of the crowd; enabling it puts it back where its object stands.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/navigation/nav_crowd.h"

namespace Engine {

class NavSurface;

class NavAgent final : public Behaviour {
    ENGINE_TYPE(Engine::NavAgent, Behaviour)
public:
    // Read when the agent joins a crowd; the speed also through SetSpeed.
    NavAgentParams Params;

    void SetSpeed(float speed);
    float Speed() const { return Params.Speed; }
    // Heads for the reachable point nearest `target` (see Destination). False while the agent
    // has no place on a mesh.
    bool SetDestination(const glm::vec3& target);
    // Where the agent is heading: the last destination, clamped to what a path reaches once
    // the crowd has planned it (see NavCrowd::Destination).
    glm::vec3 Destination() const;
    bool HasDestination() const { return _hasDestination; }
    // The agent stands on a mesh of the current surface.
    bool OnMesh() const { return _surface != nullptr && _id >= 0; }
    glm::vec3 Velocity() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavSurface;
    // Joins `surface`'s crowd at the object's position; an agent off the mesh stays put.
    void Join(NavSurface& surface);
    void Leave();
    // From the crowd after each step: position and facing to the transform.
    void Follow(const NavCrowd& crowd);

    NavSurface* _surface = nullptr;
    int _id = -1;
    glm::vec3 _destination{0.0f};
    glm::vec3 _requested{0.0f};
    bool _hasDestination = false;
};

}  // namespace Engine
