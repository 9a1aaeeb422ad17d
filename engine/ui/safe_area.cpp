// SafeArea: the override or the whole screen.
#include "engine/ui/safe_area.h"

#include "engine/render/screen.h"

namespace Engine {
namespace {
std::optional<glm::vec4>& Override() {
    static std::optional<glm::vec4> area;
    return area;
}
}  // namespace

glm::vec4 SafeArea::Get() {
    if (Override()) {
        return *Override();
    }
    return {0.0f, 0.0f, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

void SafeArea::Set(std::optional<glm::vec4> area) {
    Override() = area;
}

}  // namespace Engine
