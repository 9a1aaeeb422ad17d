// NavCrowd on DetourCrowd.
#include "engine/navigation/nav_crowd.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <vector>

#include "engine/navigation/detail/nav_mesh_data.h"
#include "engine/navigation/nav_mesh.h"

namespace Engine {

// Runs Detour's crowd over one mesh and adds the handling of arrival that callers rely on. An id
// is a slot index in the crowd; Agent turns it into a live agent or null, and the methods that
// take an id go through it, so a stale or foreign id does nothing or gives a zero vector.
// SetDestination only files a request: Update plans the path, moves the agents and then stops
// those close enough to their path's end. Over an empty mesh Crowd stays null and Add answers -1.
struct NavCrowd::Impl {
    const NavMesh* Mesh = nullptr;
    dtCrowd* Crowd = nullptr;  // null over an empty mesh
    // Live agents only; Update uses it to skip stepping a crowd with nobody in it.
    int Count = 0;
    // Agents stopped at their destination, and where: the crowd itself would keep nudging an
    // agent whose destination lies on the mesh's border, which its avoidance keeps it off.
    std::vector<char> Arrived;
    // Indexed by agent id like Arrived, and meaningful only while that id's Arrived entry is set.
    std::vector<glm::vec3> ArrivedAt;
    ~Impl() { dtFreeCrowd(Crowd); }

    dtCrowdAgent* Agent(int id) const {
        if (Crowd == nullptr || id < 0 || id >= Crowd->getAgentCount()) {
            return nullptr;
        }
        dtCrowdAgent* agent = Crowd->getEditableAgent(id);
        return agent != nullptr && agent->active ? agent : nullptr;
    }
};

NavCrowd::NavCrowd(const NavMesh& mesh, int maxAgents) : _impl(std::make_unique<Impl>()) {
    _impl->Mesh = &mesh;
    detail::NavMeshData& data = mesh.Data();
    if (data.Mesh == nullptr || maxAgents <= 0) {
        return;
    }
    _impl->Crowd = dtAllocCrowd();
    // The radius has a floor of 0.1 because the mesh settings accept an AgentRadius of 0, and the
    // crowd sizes its neighbour grid and search boxes from this number.
    if (_impl->Crowd == nullptr ||
        !_impl->Crowd->init(maxAgents, std::max(mesh.Settings().AgentRadius, 0.1f), data.Mesh)) {
        dtFreeCrowd(_impl->Crowd);
        _impl->Crowd = nullptr;
        return;
    }
    // Filter 0 is the one agents use, since Add leaves their filter type zeroed; SetDestination
    // searches with the same filter.
    _impl->Crowd->getEditableFilter(0)->setIncludeFlags(detail::kWalkableFlag);
    _impl->Arrived.assign(static_cast<size_t>(maxAgents), 0);
    _impl->ArrivedAt.assign(static_cast<size_t>(maxAgents), glm::vec3(0.0f));
    // Avoidance samples one ring of candidate velocities without refining them: the crowd's
    // default refines five times and costs several times as much for walking that looks alike.
    dtObstacleAvoidanceParams avoidance = *_impl->Crowd->getObstacleAvoidanceParams(0);
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 1;
    _impl->Crowd->setObstacleAvoidanceParams(0, &avoidance);
}

NavCrowd::~NavCrowd() = default;

int NavCrowd::Add(const glm::vec3& position, const NavAgentParams& p) {
    if (_impl->Crowd == nullptr) {
        return -1;
    }
    const NavMeshSettings& s = _impl->Mesh->Settings();
    // addAgent would accept a position off the mesh and hand out an id for an agent that cannot
    // move, so the position is tested first. With radius 0.5, cell size 0.3, climb 0.4 and cell
    // height 0.2 the reach is 0.5 * 2 + 0.4 = 1.4.
    if (!_impl->Mesh->NearestPoint(position, std::max(p.Radius, s.CellSize) * 2.0f +
                                                 std::max(s.AgentMaxClimb, s.CellHeight))) {
        return -1;
    }
    dtCrowdAgentParams params{};
    params.radius = p.Radius;
    params.height = p.Height;
    params.maxAcceleration = p.Acceleration;
    params.maxSpeed = p.Speed;
    // Ranges scale with the agent: a radius of 0.5 looks 6 units around for neighbours and 15
    // units along the path for shortcuts.
    params.collisionQueryRange = p.Radius * 12.0f;
    params.pathOptimizationRange = p.Radius * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS |
                         DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Names the avoidance slot that the constructor tuned; another number would pick a set with
    // Detour's defaults.
    params.obstacleAvoidanceType = 0;
    const int id = _impl->Crowd->addAgent(&position.x, &params);
    if (id >= 0) {
        ++_impl->Count;
    }
    return id;
}

void NavCrowd::Remove(int id) {
    // The lookup fails for a slot already freed, so removing an id twice lowers Count once.
    if (_impl->Agent(id) != nullptr) {
        _impl->Crowd->removeAgent(id);
        --_impl->Count;
    }
}

bool NavCrowd::SetDestination(int id, const glm::vec3& target, glm::vec3& destination) {
    dtCrowdAgent* agent = _impl->Agent(id);
    if (agent == nullptr || agent->state == DT_CROWDAGENT_STATE_INVALID) {
        return false;
    }
    // The target may sit far from any walkable polygon (on a block whose top was dropped):
    // widen the search until some polygon is found. The crowd's planner then ends a path that
    // cannot reach that polygon at the point nearest to it (see Destination).
    const dtNavMeshQuery* query = _impl->Crowd->getNavMeshQuery();
    const dtQueryFilter* filter = _impl->Crowd->getFilter(0);
    dtPolyRef ref = 0;
    float onMesh[3];
    // The half-sizes tried are 2, 8, 32 and 128; the next, 512, is past the limit. Starting small
    // keeps the usual search cheap.
    for (float reach = 2.0f; ref == 0 && reach <= 256.0f; reach *= 4.0f) {
        const float extents[3] = {reach, reach, reach};
        query->findNearestPoly(&target.x, extents, filter, &ref, onMesh);
    }
    if (ref == 0 || !_impl->Crowd->requestMoveTarget(id, ref, onMesh)) {
        return false;
    }
    destination = glm::vec3(onMesh[0], onMesh[1], onMesh[2]);
    // Cleared only once the request is accepted, so a failed call leaves an arrived agent arrived.
    _impl->Arrived[id] = 0;
    return true;
}

glm::vec3 NavCrowd::Destination(int id) const {
    const dtCrowdAgent* agent = _impl->Agent(id);
    if (agent == nullptr) {
        return glm::vec3(0.0f);
    }
    // Stopping dropped the crowd's own target, so the stored end is the only record of where an
    // arrived agent was heading.
    if (_impl->Arrived[id]) {
        return _impl->ArrivedAt[id];
    }
    if (agent->targetState == DT_CROWDAGENT_TARGET_VALID && agent->corridor.getPathCount() > 0) {
        const float* end = agent->corridor.getTarget();
        return glm::vec3(end[0], end[1], end[2]);
    }
    return glm::vec3(agent->targetPos[0], agent->targetPos[1], agent->targetPos[2]);
}

void NavCrowd::Stop(int id) {
    if (dtCrowdAgent* agent = _impl->Agent(id)) {
        // Clears the arrival mark too, which is why Update sets the mark after calling this.
        _impl->Arrived[id] = 0;
        _impl->Crowd->resetMoveTarget(id);
        // Without zeroed velocities the agent would glide on while its acceleration limit slowed
        // it down.
        agent->vel[0] = agent->vel[1] = agent->vel[2] = 0.0f;
        agent->dvel[0] = agent->dvel[1] = agent->dvel[2] = 0.0f;
        agent->nvel[0] = agent->nvel[1] = agent->nvel[2] = 0.0f;
    }
}

void NavCrowd::SetSpeed(int id, float speed) {
    if (dtCrowdAgent* agent = _impl->Agent(id)) {
        // updateAgentParameters replaces the whole set, so the current values are copied and one
        // is changed.
        dtCrowdAgentParams params = agent->params;
        params.maxSpeed = std::max(speed, 0.0f);
        _impl->Crowd->updateAgentParameters(id, &params);
    }
}

void NavCrowd::Update(float deltaSeconds) {
    // Written as a negated comparison so that a NaN step is refused along with zero and negative
    // ones.
    if (_impl->Crowd == nullptr || _impl->Count == 0 || !(deltaSeconds > 0.0f)) {
        return;
    }
    _impl->Crowd->update(deltaSeconds, nullptr);
    // An agent within its radius of its path's end has arrived: it stops there.
    for (int id = 0; id < _impl->Crowd->getAgentCount(); ++id) {
        // getAgentCount is the number of slots, not of live agents, so free slots turn up here as
        // null.
        dtCrowdAgent* agent = _impl->Agent(id);
        if (agent == nullptr || agent->targetState != DT_CROWDAGENT_TARGET_VALID ||
            agent->corridor.getPathCount() == 0) {
            continue;
        }
        const float* end = agent->corridor.getTarget();
        const float dx = end[0] - agent->npos[0];
        const float dz = end[2] - agent->npos[2];
        // Height is left out of the distance. With radius 0.5, offsets of 0.3 and 0.3 give 0.18 <=
        // 0.25 and the agent stops; its target state is then no longer valid, so later steps pass
        // over it.
        if (dx * dx + dz * dz <= agent->params.radius * agent->params.radius) {
            _impl->ArrivedAt[id] = glm::vec3(end[0], end[1], end[2]);
            Stop(id);
            _impl->Arrived[id] = 1;
        }
    }
}

glm::vec3 NavCrowd::Position(int id) const {
    const dtCrowdAgent* agent = _impl->Agent(id);
    return agent != nullptr ? glm::vec3(agent->npos[0], agent->npos[1], agent->npos[2])
                            : glm::vec3(0.0f);
}

glm::vec3 NavCrowd::Velocity(int id) const {
    const dtCrowdAgent* agent = _impl->Agent(id);
    return agent != nullptr ? glm::vec3(agent->vel[0], agent->vel[1], agent->vel[2])
                            : glm::vec3(0.0f);
}

int NavCrowd::AgentCount() const {
    return _impl->Count;
}

}  // namespace Engine
