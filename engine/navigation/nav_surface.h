// NavSurface: the scene's navigation mesh and its crowd. Steps the crowd every frame and
// writes each agent's place and facing to its object. The last enabled surface is current.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/navigation/nav_crowd.h"
#include "engine/navigation/nav_mesh.h"

namespace Engine {

class NavAgent;

class NavSurface final : public Behaviour {
    ENGINE_TYPE(Engine::NavSurface, Behaviour)
public:
    static NavSurface* Current();

    int MaxAgents = 256;

    // Builds the mesh from `geometry`, keeping what the seeds reach, and puts the enabled
    // agents on it. Logs "navigation mesh is empty" when nothing walkable is left. False with
    // `error` for unusable settings (the previous mesh is kept).
    bool Build(const NavGeometry& geometry, std::span<const glm::vec3> seeds,
               const NavMeshSettings& settings, std::string& error);
    // Null before the first Build.
    const NavMesh* Mesh() const { return _mesh.get(); }
    NavCrowd* Crowd() { return _crowd.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend class NavAgent;
    void Attach(NavAgent& agent);
    void Detach(NavAgent& agent);

    std::unique_ptr<NavMesh> _mesh;
    std::unique_ptr<NavCrowd> _crowd;
    std::vector<NavAgent*> _agents;  // attached, by crowd id order of joining
};

}  // namespace Engine
