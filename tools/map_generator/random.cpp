// Value noise on a hashed lattice.
#include "tools/map_generator/random.h"

#include <cmath>

namespace Veltra::MapGen {

double Noise::Lattice(int64_t x, int64_t y) const {
    // Different multipliers keep (1, 2) and (2, 1) apart; negative coordinates wrap to unsigned in
    // a defined way.
    uint64_t h = _seed ^ (static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull) ^
                 (static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full);
    h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
    h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    // The top 53 bits scale to [0, 2), then shift to [-1, 1).
    return static_cast<double>(h >> 11) * 0x1.0p-52 - 1.0;
}

double Noise::At(double x, double y) const {
    // Floor, not truncation: -0.3 belongs to cell -1 with fraction 0.7.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = static_cast<int64_t>(fx);
    const auto iy = static_cast<int64_t>(fy);
    // Flat at 0 and 1, so the slope does not jump at lattice lines.
    const auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double tx = smooth(x - fx);
    const double ty = smooth(y - fy);
    const double bottom = Lattice(ix, iy) + (Lattice(ix + 1, iy) - Lattice(ix, iy)) * tx;
    const double top = Lattice(ix, iy + 1) + (Lattice(ix + 1, iy + 1) - Lattice(ix, iy + 1)) * tx;
    return bottom + (top - bottom) * ty;
}

double Noise::Fractal(double x, double y) const {
    // Dividing by 1 + 0.5 + 0.25 restores the range of one octave.
    return (At(x, y) + 0.5 * At(2 * x + 17.3, 2 * y - 9.1) + 0.25 * At(4 * x - 31.7, 4 * y + 5.9)) /
           1.75;
}

}  // namespace Veltra::MapGen
