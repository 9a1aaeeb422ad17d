// How well one opaque colour reads on another, by their relative luminance.
#pragma once

#include "engine/render/color.h"

namespace Engine {

// 1 for equal colours, 21 for black on white; 4.5 is enough for running text.
double ContrastRatio(Color a, Color b);

}  // namespace Engine
