// Contrast of two opaque colours by their relative luminance, for tests of what must be readable.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/render/color.h"

namespace TestSupport {

// 1 for equal colours, 21 for black on white; 4.5 is enough for running text.
inline double ContrastRatio(Engine::Color a, Engine::Color b) {
    auto channel = [](float c) {
        return c <= 0.04045f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    auto luminance = [&](Engine::Color c) {
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace TestSupport
