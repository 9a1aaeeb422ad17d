// Machado simulation matrices and the Lab conversion behind the distance.
#include "colour_vision.h"

#include <algorithm>
#include <cmath>

#include "engine/render/image.h"

namespace ColourVision {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Simulates a colour-vision deficiency by decoding sRGB to linear light, multiplying by a 3x3
// matrix and encoding again, and measures the distance between two colours by taking both to Lab.
// SimulateImage sends each pixel through the same path as a single colour. There is no shared
// state, so calls may come in any order.
constexpr Matrix kProtanopia{{{0.152286, 1.052583, -0.204868},
                              {0.114503, 0.786281, 0.099216},
                              {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                                {0.280085, 0.672501, 0.047413},
                                {-0.011820, 0.042940, 0.968881}}};

double ToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double ToSrgb(double c) {
    // The matrices have negative entries, so a saturated colour can leave 0..1: pure red gives
    // -0.003882 in the last protanopia row. SimulateImage relies on this clamp for its casts to a
    // byte.
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

std::array<double, 3> Lab(const Rgb& c) {
    const double r = ToLinear(c[0]);
    const double g = ToLinear(c[1]);
    const double b = ToLinear(c[2]);
    // Dividing by the white point brings white to about 1 on each axis, which gives L near 100 and
    // a and b near 0.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

}  // namespace

Rgb Simulate(const Rgb& colour, Deficiency deficiency) {
    const Matrix& m = deficiency == Deficiency::Protanopia ? kProtanopia : kDeuteranopia;
    const Rgb lin{ToLinear(colour[0]), ToLinear(colour[1]), ToLinear(colour[2])};
    Rgb out{};
    for (size_t i = 0; i < 3; ++i) {
        out[i] = ToSrgb(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2]);
    }
    return out;
}

double DeltaE(const Rgb& a, const Rgb& b) {
    const auto la = Lab(a);
    const auto lb = Lab(b);
    return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}

void SimulateImage(Engine::Image& image, Deficiency deficiency) {
    for (int row = 0; row < image.Height(); ++row) {
        for (int x = 0; x < image.Width(); ++x) {
            Engine::Rgba8& p = image.At(x, row);
            const Rgb seen = Simulate({p.r / 255.0, p.g / 255.0, p.b / 255.0}, deficiency);
            // Rounds to the nearest step, since a plain cast would darken channels that land just
            // below a whole number.
            p.r = static_cast<uint8_t>(std::lround(seen[0] * 255.0));
            p.g = static_cast<uint8_t>(std::lround(seen[1] * 255.0));
            p.b = static_cast<uint8_t>(std::lround(seen[2] * 255.0));
        }
    }
}

}  // namespace ColourVision
