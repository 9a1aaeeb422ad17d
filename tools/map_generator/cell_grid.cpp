// The jittered cell grid.
#include "tools/map_generator/cell_grid.h"

namespace Veltra::MapGen {

// Builds a grid of cells centred on the origin and answers questions about a cell's middle and
// neighbours. Make stores corners row by row, as CornerIndex expects, and draws two random numbers
// per inner corner in that order, so changing the loops changes the map a seed gives.
CellGrid CellGrid::Make(int width, int height, double cellSize, double jitter, Random& random) {
    CellGrid grid;
    grid.Width = width;
    grid.Height = height;
    grid.CellSize = cellSize;
    grid.Origin = {-width * cellSize / 2, -height * cellSize / 2};
    for (int j = 0; j <= height; ++j) {
        for (int i = 0; i <= width; ++i) {
            Vec2 p{grid.Origin.X + i * cellSize, grid.Origin.Y + j * cellSize};
            // The rim stays straight: nothing reaches it but sea.
            if (i > 0 && j > 0 && i < width && j < height) {
                p.X += random.Uniform(-jitter, jitter) * cellSize;
                p.Y += random.Uniform(-jitter, jitter) * cellSize;
            }
            grid.Corners.push_back(p);
        }
    }
    return grid;
}

// Averages the four jittered corners, so the result moves with them and is not the regular grid
// position.
Vec2 CellGrid::Center(int cell) const {
    const int x = cell % Width;
    const int y = cell / Width;
    const Vec2 a = Corners[static_cast<size_t>(CornerIndex(x, y))];
    const Vec2 b = Corners[static_cast<size_t>(CornerIndex(x + 1, y))];
    const Vec2 c = Corners[static_cast<size_t>(CornerIndex(x + 1, y + 1))];
    const Vec2 d = Corners[static_cast<size_t>(CornerIndex(x, y + 1))];
    return {(a.X + b.X + c.X + d.X) / 4, (a.Y + b.Y + c.Y + d.Y) / 4};
}

std::vector<int> CellGrid::Neighbours(int cell) const {
    const int x = cell % Width;
    const int y = cell / Width;
    // Always four entries, in the order right, up, left, down; callers have to skip the -1 ones.
    return {x + 1 < Width ? cell + 1 : -1, y + 1 < Height ? cell + Width : -1,
            x > 0 ? cell - 1 : -1, y > 0 ? cell - Width : -1};
}

}  // namespace Veltra::MapGen
