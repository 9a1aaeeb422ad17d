// The shape of the continent: which cells are land.
#pragma once

#include <vector>

#include "tools/map_generator/cell_grid.h"

namespace Veltra::MapGen {

// One piece of land of about `targetCells` cells, without lakes, without one-cell spits and
// without two cells touching only at a corner, so that its outline is one simple ring.
std::vector<bool> ShapeLand(const CellGrid& grid, uint64_t seed, int targetCells);

// Number of cells of each 4-connected piece, labelled in `piece`; -1 outside `member`.
int LabelPieces(const CellGrid& grid, const std::vector<bool>& member, std::vector<int>& piece);

}  // namespace Veltra::MapGen
