// The square cells the continent is cut from; their corners are jittered so that borders do
// not follow straight lines.
#pragma once

#include <vector>

#include "game/world/polygon.h"
#include "tools/map_generator/random.h"

namespace Veltra::MapGen {

using World::Vec2;

struct CellGrid {
    int Width = 0;
    int Height = 0;
    double CellSize = 0;
    Vec2 Origin;                // lower left corner of cell (0, 0)
    std::vector<Vec2> Corners;  // (Width + 1) * (Height + 1), row by row from the bottom

    static CellGrid Make(int width, int height, double cellSize, double jitter, Random& random);

    int Cells() const { return Width * Height; }
    bool InGrid(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
    int Cell(int x, int y) const { return y * Width + x; }
    int CornerIndex(int i, int j) const { return j * (Width + 1) + i; }
    Vec2 Center(int cell) const;
    // The four edge neighbours of a cell in the grid, -1 where the grid ends.
    std::vector<int> Neighbours(int cell) const;
};

}  // namespace Veltra::MapGen
