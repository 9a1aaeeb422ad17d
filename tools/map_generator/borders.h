// The polygons of the areas and of the coastline, traced along cell edges and smoothed.
#pragma once

#include <optional>
#include <vector>

#include "tools/map_generator/cell_grid.h"

namespace Veltra::MapGen {

struct Borders {
    std::vector<std::vector<Vec2>> AreaRings;  // counter-clockwise, one per area
    std::vector<Vec2> Coastline;               // counter-clockwise
};

// A map coordinate as it is written: a float on a grid of 0.01 units. Points are kept at the
// written precision from here on, so that what the generator checks is what the file says.
double Written(double v);

// Each stretch of border between two neighbours is smoothed once and used by both sides, so
// the areas still tile the coastline exactly. Nothing when an area is not one simple ring (a
// hole, or two cells touching at a corner).
std::optional<Borders> TraceBorders(const CellGrid& grid, const std::vector<int>& areaOfCell,
                                    int areas);

}  // namespace Veltra::MapGen
