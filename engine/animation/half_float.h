// Half-precision floats (IEEE binary16) as stored in RGBA16F textures.
#pragma once

#include <cstdint>

namespace Engine {

// Rounds toward zero, as software rasterizers' half-float image stores do: the bits are cut,
// never rounded up; a finite value too large for a half becomes the largest half of its sign.
uint16_t FloatToHalfTowardZero(float value);
float HalfToFloat(uint16_t half);

}  // namespace Engine
