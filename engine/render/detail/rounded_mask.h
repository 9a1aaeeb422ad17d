// The coverage picture behind rounded rectangles: one square, drawn as nine slices at any size.
#pragma once

#include "engine/render/image.h"

namespace Engine::detail {

struct RoundedMask {
    // Pixels of each corner slice; the picture is 2 * Corner + 1 wide and high, and its middle
    // row and column carry the straight edges' profile.
    int Corner = 0;
    Image Picture;  // white, coverage in alpha
};

// `radius` in pixels; `softness` spreads the edge over that many pixels, centred on the shape's
// outline, which then sits softness/2 inside the picture. Softness 0 is a sharp shape filling the
// picture, antialiased over one pixel along its arcs.
RoundedMask MakeRoundedMask(int radius, int softness);

// The corner slice a rectangle of `width` x `height` pixels can hold with that softness: the
// radius is lowered until two corners fit across the shorter side.
int FittingRadius(int radius, int softness, float width, float height);

}  // namespace Engine::detail
