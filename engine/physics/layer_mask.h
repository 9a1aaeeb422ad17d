// LayerMask: a set of the 32 collider layers, as a bit mask.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace Engine {

// Holds a set of layers in one 32-bit word, bit n for layer n, so a default mask contains every
// layer. Of and Contains both check for 0 to 31 before they shift, because shifting a 32-bit value
// by a negative count or by 32 and more is undefined.
struct LayerMask {
    uint32_t Value = 0xffffffffu;

    static constexpr LayerMask All() { return {0xffffffffu}; }
    static constexpr LayerMask None() { return {0u}; }
    static constexpr LayerMask Of(std::initializer_list<int> layers) {
        uint32_t bits = 0;
        for (int layer : layers) {
            if (layer >= 0 && layer < 32) {
                // Of({0, 3}) gives 1 | 8 = 9; a repeated layer changes nothing.
                bits |= 1u << layer;
            }
        }
        return {bits};
    }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (Value & (1u << layer)) != 0;
    }
    friend constexpr bool operator==(LayerMask, LayerMask) = default;
};

}  // namespace Engine
