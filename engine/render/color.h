// Color: a linear RGBA colour of floats, with the few operations drawing and materials need.
#pragma once

#include <algorithm>
#include <cstdint>

namespace Engine {

// Holds a colour as four float channels, opaque black by default, with constexpr helpers to build,
// blend, tint and convert it. Channels are stored as given, even outside 0 to 1; clamping happens
// only to the blend factor and on conversion to a byte.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    // 0xRRGGBB, fully opaque.
    static constexpr Color Hex(uint32_t rgb, float alpha = 1.0f) {
        // Bits above the low 24 are masked off; 0x1f3b57 gives red 31 / 255, about 0.12.
        return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
                static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
                static_cast<float>(rgb & 0xff) / 255.0f, alpha};
    }

    static constexpr Color Lerp(const Color& from, const Color& to, float t) {
        // Keeps the result between the two colours instead of running past either end.
        t = std::clamp(t, 0.0f, 1.0f);
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
    }

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    // A channel as a byte, clamped.
    static constexpr uint8_t ToByte(float channel) {
        // The cast truncates, so adding 0.5 rounds to nearest: 0.5 becomes 128, and 1 becomes
        // 255.5, cut to 255.
        return static_cast<uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
    }

    // Alpha multiplies too, so a half-transparent tint halves the other colour's alpha.
    friend constexpr Color operator*(const Color& x, const Color& y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace Engine
