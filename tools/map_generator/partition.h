// Cutting the land into regions of varied size, and each region into one to three areas.
#pragma once

#include <optional>
#include <vector>

#include "tools/map_generator/cell_grid.h"

namespace Veltra::MapGen {

struct PartitionSettings {
    int Regions = 24;
    int MinRegionCells = 22;
    int MinAreaCells = 10;
    Vec2 StartNear;  // the start region grows from the land cell nearest to this point
};

struct Partition {
    std::vector<int> RegionOfCell;  // -1 for sea; region 0 is the start region
    std::vector<int> AreaOfCell;    // -1 for sea
    std::vector<int> RegionOfArea;
    std::vector<int> RegionCells;  // cells per region
    int Regions = 0;
    int Areas() const { return static_cast<int>(RegionOfArea.size()); }
};

// Nothing when this attempt gives a region or area that is too small or not in one piece; the
// caller then tries again with other numbers.
std::optional<Partition> PartitionLand(const CellGrid& grid, const std::vector<bool>& land,
                                       const PartitionSettings& settings, Random& random);

}  // namespace Veltra::MapGen
