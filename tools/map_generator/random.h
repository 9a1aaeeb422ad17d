// A seeded random source whose numbers are the same on every platform: the standard
// distributions are not, so the conversions from raw bits are written here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Veltra::MapGen {

class Random {
public:
    explicit Random(uint64_t seed) : _state(seed) {}

    // splitmix64: small, fast, and fully specified.
    uint64_t Next() {
        uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    // In [lo, hi], both included.
    int Int(int lo, int hi) {
        return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1));
    }
    bool Chance(double p) { return Unit() < p; }
    template <class T>
    void Shuffle(std::vector<T>& items) {
        for (size_t i = items.size(); i > 1; --i) {
            std::swap(items[i - 1], items[static_cast<size_t>(Next() % i)]);
        }
    }
    // An independent stream for one stage, so that a change in one stage leaves the others'
    // numbers alone.
    Random Fork(uint64_t salt) { return Random(Next() ^ (salt * 0xD1B54A32D192ED03ull)); }

private:
    uint64_t _state;
};

// Smooth value noise in about [-1, 1], from a lattice of hashed values; only arithmetic, so the
// same on every platform.
class Noise {
public:
    explicit Noise(uint64_t seed) : _seed(seed) {}
    double At(double x, double y) const;
    // Three octaves, each half as strong and twice as fine.
    double Fractal(double x, double y) const;

private:
    double Lattice(int64_t x, int64_t y) const;
    uint64_t _seed;
};

}  // namespace Veltra::MapGen
