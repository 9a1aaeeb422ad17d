// NavAgent: joining and leaving the crowd, and following it.
#include "engine/navigation/nav_agent.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/navigation/detail/nav_agents.h"
#include "engine/navigation/nav_surface.h"

namespace Engine {
namespace {
// Below this speed an agent keeps its facing: a turn on the spot would twitch.
constexpr float kFacingSpeed = 0.05f;
}  // namespace

// Ties a game object to a surface's crowd while the component is enabled. Enabling lists the agent
// among the enabled ones and offers it to the current surface; Join then takes a crowd slot and
// Leave gives it back. A destination set without a place on a mesh is remembered and sent again on
// the next Join. After a crowd step, Follow copies position and facing to the transform.
void NavAgent::OnEnable() {
    detail::EnabledNavAgents().push_back(this);
    if (NavSurface* surface = NavSurface::Current()) {
        surface->Attach(*this);
    }
}

void NavAgent::OnDisable() {
    auto& agents = detail::EnabledNavAgents();
    agents.erase(std::remove(agents.begin(), agents.end(), this), agents.end());
    Leave();
}

void NavAgent::Join(NavSurface& surface) {
    // An agent holds one slot at most, so any earlier one is given up before a new one is taken.
    Leave();
    NavCrowd* crowd = surface.Crowd();
    if (crowd == nullptr) {
        return;
    }
    // Set before Add, so that an agent refused by the crowd still belongs to the surface and Leave
    // will detach it.
    _surface = &surface;
    surface._agents.push_back(this);
    _id = crowd->Add(GetTransform().Position(), Params);
    if (_id < 0) {
        // On an empty mesh no agent can find a place, so only a mesh with polygons makes this
        // worth an error.
        if (surface.Mesh() != nullptr && !surface.Mesh()->Empty()) {
            Log::Error("navigation agent " + GetGameObject().Name() +
                           " is off the navigation mesh and stays where it is",
                       this);
        }
        return;
    }
    if (_hasDestination) {
        SetDestination(_requested);
    }
}

void NavAgent::Leave() {
    if (_surface == nullptr) {
        return;
    }
    // The surface may have no crowd at this point, and then there is no slot to give back.
    if (_id >= 0 && _surface->Crowd() != nullptr) {
        _surface->Crowd()->Remove(_id);
    }
    _surface->Detach(*this);
    _surface = nullptr;
    _id = -1;
}

void NavAgent::SetSpeed(float speed) {
    // Kept in Params as well, so a speed set off the mesh takes effect at the next Join.
    Params.Speed = std::max(speed, 0.0f);
    if (OnMesh()) {
        _surface->Crowd()->SetSpeed(_id, Params.Speed);
    }
}

bool NavAgent::SetDestination(const glm::vec3& target) {
    _requested = target;
    _hasDestination = true;
    if (!OnMesh()) {
        return false;
    }
    return _surface->Crowd()->SetDestination(_id, target, _destination);
}

glm::vec3 NavAgent::Destination() const {
    return OnMesh() ? _surface->Crowd()->Destination(_id) : _destination;
}

glm::vec3 NavAgent::Velocity() const {
    return OnMesh() ? _surface->Crowd()->Velocity(_id) : glm::vec3(0.0f);
}

void NavAgent::Follow(const NavCrowd& crowd) {
    if (_id < 0) {
        return;
    }
    Transform& t = GetTransform();
    t.SetPosition(crowd.Position(_id));
    const glm::vec3 v = crowd.Velocity(_id);
    if (v.x * v.x + v.z * v.z > kFacingSpeed * kFacingSpeed) {
        // Zero yaw faces +z: moving along +x gives atan2(1, 0), a quarter turn. Vertical speed is
        // ignored, so slopes do not tilt the object.
        t.SetRotation(glm::angleAxis(std::atan2(v.x, v.z), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
}

}  // namespace Engine
