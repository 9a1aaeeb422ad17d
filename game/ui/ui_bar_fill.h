// How much of a rounded bar its fill covers for a progress.
#pragma once

#include <glm/vec2.hpp>

namespace Veltra::UI {

// The part of a bar of `size` (any unit) that a rounded fill covers for `progress` (clamped to
// 0..1): nothing at 0, and never narrower than the bar is high, so the fill's rounded ends stay
// inside the bar's.
float RoundedBarFill(float progress, glm::vec2 size);

}  // namespace Veltra::UI
