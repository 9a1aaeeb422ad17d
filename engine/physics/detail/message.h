// Message: text of the physics layer's errors, put together from its pieces.
#pragma once

#include <ostream>
#include <sstream>
#include <string>

#include <glm/vec3.hpp>

namespace Engine::detail {

struct VecText {
    glm::vec3 V;
    friend std::ostream& operator<<(std::ostream& out, const VecText& v) {
        return out << '(' << v.V.x << ", " << v.V.y << ", " << v.V.z << ')';
    }
};

template <class... Args>
std::string Message(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

}  // namespace Engine::detail
