// Light: the list of enabled lights, oldest first.
#include "engine/render3d/light.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/transform.h"

namespace Engine {
namespace {
// Enabling a light appends it to one shared list, and disabling or destroying it takes it out, so
// a light that is re-enabled goes to the back.
std::vector<const Light*>& Registry() {
    static std::vector<const Light*> lights;
    return lights;
}
}  // namespace

const Light* Light::Main() {
    return Registry().empty() ? nullptr : Registry().front();
}

glm::vec3 Light::Direction() const {
    return glm::normalize(GetTransform().TransformDirection(glm::vec3(0.0f, 0.0f, 1.0f)));
}

// Without this, Main could return a dangling pointer; erasing a light already removed does
// nothing.
Light::~Light() {
    std::erase(Registry(), this);
}

void Light::OnEnable() {
    Registry().push_back(this);
}

void Light::OnDisable() {
    std::erase(Registry(), this);
}

}  // namespace Engine
