// How much of a rounded bar its fill covers.
#include "game/ui/ui_bar_fill.h"

#include <algorithm>

namespace Veltra::UI {

float RoundedBarFill(float progress, glm::vec2 size) {
    progress = std::clamp(progress, 0.0f, 1.0f);
    if (progress <= 0.0f || size.x <= 0.0f || size.y <= 0.0f) {
        return progress;
    }
    // Below this a rounded fill gets thinner than it is high and pokes out of the bar's ends.
    return std::clamp(std::max(progress, size.y / size.x), 0.0f, 1.0f);
}

}  // namespace Veltra::UI
