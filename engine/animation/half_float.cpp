// binary32 <-> binary16 by bits.
#include "engine/animation/half_float.h"

#include <bit>

namespace Engine {

// Converts between the two formats by shifting the sign, exponent and mantissa fields: the
// exponent bias changes between 127 and 15, and 13 mantissa bits are cut or refilled with zeros,
// so 1.0f becomes 0x3c00 and comes back exactly.
uint16_t FloatToHalfTowardZero(float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const auto sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
    const int exponent = static_cast<int>((bits >> 23) & 0xffu);
    const uint32_t mantissa = bits & 0x7fffffu;
    if (exponent == 0xff) {
        return static_cast<uint16_t>(sign | (mantissa != 0 ? 0x7e00u : 0x7c00u));
    }
    const int e = exponent - 127 + 15;
    // Infinity has already returned above, so only finite values from 65536 up land here and
    // become 65504.
    if (e >= 0x1f) {
        return static_cast<uint16_t>(sign | 0x7bffu);
    }
    if (e <= 0) {
        // Every bit would be cut anyway, and a shift by 14 - e could pass 31, which is undefined.
        if (e < -10) {
            return sign;
        }
        // 2^-15 has e = 0, and 0x800000 >> 14 gives the subnormal 0x200.
        const uint32_t full = mantissa | 0x800000u;
        return static_cast<uint16_t>(sign | (full >> (14 - e)));
    }
    return static_cast<uint16_t>(sign | (static_cast<uint32_t>(e) << 10) | (mantissa >> 13));
}

float HalfToFloat(uint16_t half) {
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1fu;
    uint32_t mantissa = half & 0x3ffu;
    if (exponent == 0x1f) {
        return std::bit_cast<float>(sign | 0x7f800000u | (mantissa << 13));
    }
    if (exponent == 0) {
        if (mantissa == 0) {
            return std::bit_cast<float>(sign);
        }
        // Subnormal: shift up until the leading one is the implicit bit.
        int e = -1;
        // Ends because the mantissa is not zero: 0x200 shifts once, leaving e = 0 and exponent
        // 112, which is 2^-15 again.
        do {
            ++e;
            mantissa <<= 1;
        } while ((mantissa & 0x400u) == 0);
        mantissa &= 0x3ffu;
        return std::bit_cast<float>(sign | static_cast<uint32_t>(127 - 15 - e) << 23 |
                                    (mantissa << 13));
    }
    return std::bit_cast<float>(sign | (exponent + 127 - 15) << 23 | (mantissa << 13));
}

}  // namespace Engine
