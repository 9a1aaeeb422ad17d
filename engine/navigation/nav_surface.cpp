// NavSurface: builds the mesh, keeps the crowd and moves its agents' objects each frame.
#include "engine/navigation/nav_surface.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/navigation/detail/nav_agents.h"
#include "engine/navigation/nav_agent.h"

namespace Engine {
namespace {
// Keeps one current surface for the process and hands the enabled agents to its crowd. Build and
// OnEnable both attach from the shared EnabledNavAgents list, so a surface may be enabled before
// or after it is built. Each frame Update steps the crowd, then lets the attached agents follow
// it.
NavSurface* g_current = nullptr;
}

namespace detail {
std::vector<NavAgent*>& EnabledNavAgents() {
    static std::vector<NavAgent*> agents;
    return agents;
}
}  // namespace detail

NavSurface* NavSurface::Current() {
    return g_current;
}

bool NavSurface::Build(const NavGeometry& geometry, std::span<const glm::vec3> seeds,
                       const NavMeshSettings& settings, std::string& error) {
    auto mesh = NavMesh::Build(geometry, seeds, settings, error);
    if (mesh == nullptr) {
        return false;
    }
    // Loops over a copy, so a Detach during Leave can erase from _agents without invalidating the
    // iteration.
    for (NavAgent* agent : std::vector<NavAgent*>(_agents)) {
        agent->Leave();
    }
    // The old crowd was constructed from *_mesh, so it is destroyed before the assignment below
    // frees that mesh.
    _crowd.reset();
    _mesh = std::move(mesh);
    _crowd = std::make_unique<NavCrowd>(*_mesh, MaxAgents);
    if (_mesh->Empty()) {
        Log::Warning("navigation mesh is empty", this);
    }
    // A surface that is not current keeps its new mesh and crowd but takes no agents until
    // OnEnable makes it current.
    if (g_current == this) {
        for (NavAgent* agent : detail::EnabledNavAgents()) {
            Attach(*agent);
        }
    }
    return true;
}

void NavSurface::OnEnable() {
    if (g_current != nullptr && g_current != this) {
        for (NavAgent* agent : std::vector<NavAgent*>(g_current->_agents)) {
            agent->Leave();
        }
    }
    g_current = this;
    for (NavAgent* agent : detail::EnabledNavAgents()) {
        Attach(*agent);
    }
}

void NavSurface::OnDisable() {
    for (NavAgent* agent : std::vector<NavAgent*>(_agents)) {
        agent->Leave();
    }
    if (g_current == this) {
        // No earlier surface is restored: Current() stays null until another OnEnable.
        g_current = nullptr;
    }
}

void NavSurface::Attach(NavAgent& agent) {
    // Without a crowd there is nothing to join yet; Build attaches the enabled agents later.
    if (_crowd == nullptr || agent._surface == this) {
        return;
    }
    agent.Join(*this);
}

void NavSurface::Detach(NavAgent& agent) {
    _agents.erase(std::remove(_agents.begin(), _agents.end(), &agent), _agents.end());
}

void NavSurface::Update() {
    if (_crowd == nullptr || _agents.empty()) {
        return;
    }
    _crowd->Update(static_cast<float>(Time::DeltaTime()));
    for (NavAgent* agent : _agents) {
        agent->Follow(*_crowd);
    }
}

}  // namespace Engine
