// Layer masks: 32 layers, one bit each.
#pragma once

#include <cstdint>

namespace Brimlet::Core::Extensions {

struct LayerMaskExtensions {
    // Layers wrap modulo 32, as the mask has 32 bits.
    static constexpr bool Contains(uint32_t mask, int layer) {
        const int bit = ((layer % 32) + 32) % 32;
        return (mask & (1u << bit)) != 0;
    }
};

}  // namespace Brimlet::Core::Extensions
