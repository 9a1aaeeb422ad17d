// Seeded generator state.
#include "engine/core/random.h"

#include <cmath>
#include <limits>

namespace Engine {
namespace {
std::mt19937_64& State() {
    static std::mt19937_64 engine{0x5eed5eedULL};
    return engine;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    State().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(State());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) {
        return minInclusive;
    }
    // The distribution leaves out its upper end; the step above it puts it back in.
    std::uniform_real_distribution<float> dist(
        minInclusive, std::nextafter(maxInclusive, std::numeric_limits<float>::max()));
    return dist(State());
}

float Random::Value() {
    return Range(0.0f, 1.0f);
}

std::mt19937_64& Random::Generator() {
    return State();
}

}  // namespace Engine
