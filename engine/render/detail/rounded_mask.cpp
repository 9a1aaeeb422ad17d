// Rounded-rectangle coverage from the exact distance to the outline.
#include "engine/render/detail/rounded_mask.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace Engine::detail {
namespace {

float EdgeWidth(int softness) {
    return static_cast<float>(std::max(1, softness));
}

// A sharp outline lies on the picture's border, so straight edges fill their last pixel as a
// plain rectangle would; a soft one is centred half its width inside.
float Inset(int softness) {
    return softness > 0 ? static_cast<float>(softness) * 0.5f : 0.0f;
}

int CornerFor(int radius, int softness) {
    return static_cast<int>(std::ceil(Inset(softness) + static_cast<float>(radius)));
}

}  // namespace

RoundedMask MakeRoundedMask(int radius, int softness) {
    radius = std::max(0, radius);
    softness = std::max(0, softness);
    RoundedMask mask;
    mask.Corner = CornerFor(radius, softness);
    const int side = 2 * mask.Corner + 1;
    mask.Picture = Image(side, side, {255, 255, 255, 0});
    const float edge = EdgeWidth(softness);
    const float half = static_cast<float>(side) * 0.5f;
    const float r = static_cast<float>(radius);
    const float inner = half - Inset(softness) - r;
    for (int row = 0; row < side; ++row) {
        for (int x = 0; x < side; ++x) {
            const glm::vec2 p{static_cast<float>(x) + 0.5f - half,
                              static_cast<float>(row) + 0.5f - half};
            const glm::vec2 q = glm::abs(p) - glm::vec2(inner);
            const float outside = glm::length(glm::max(q, glm::vec2(0.0f)));
            const float distance = outside + std::min(std::max(q.x, q.y), 0.0f) - r;
            float coverage = std::clamp(0.5f - distance / edge, 0.0f, 1.0f);
            if (softness > 1) {
                coverage = coverage * coverage * (3.0f - 2.0f * coverage);
            }
            mask.Picture.At(x, row).a = static_cast<uint8_t>(coverage * 255.0f + 0.5f);
        }
    }
    return mask;
}

int FittingRadius(int radius, int softness, float width, float height) {
    const float half = std::floor(std::min(width, height) * 0.5f);
    const int most = static_cast<int>(std::floor(half - Inset(softness)));
    return std::clamp(radius, 0, std::max(0, most));
}

}  // namespace Engine::detail
