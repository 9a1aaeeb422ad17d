// The start continent generator: a whole map from a seed, the same map for the same seed.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "game/world/map_file.h"

namespace Veltra::MapGen {

// The seed the shipped start continent is made from; set once, in tools/CMakeLists.txt.
inline constexpr uint64_t kStartContinentSeed = VELTRA_START_CONTINENT_SEED;

// Colours the area palette of the core configuration must hold: indexes 0 to 5 are used, and
// no two areas that share a border get the same one.
inline constexpr int kAreaPaletteSize = 6;

// Picture sets for cities: indexes 0 to 2.
inline constexpr int kCityColorCount = 3;

// The map for `seed`; it passes the map checks and the generator's own demands on the start
// (see README.md). Throws std::runtime_error if no attempt from this seed succeeds. `trace`,
// when given, hears why each failed attempt gave up.
World::MapFile GenerateMap(uint64_t seed, std::ostream* trace = nullptr);

}  // namespace Veltra::MapGen
