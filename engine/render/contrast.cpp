/*
 * Linearises the sRGB channels of two colours, weighs them into luminance and divides the lighter
 * by the darker, so argument order does not matter.
 */
#include "engine/render/contrast.h"

#include <algorithm>
#include <cmath>

namespace Engine {

double ContrastRatio(Color a, Color b) {
    auto channel = [](float c) {
        return c <= 0.04045f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    auto luminance = [&](Color c) {
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 keeps black from dividing by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace Engine
