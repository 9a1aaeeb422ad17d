// The continent's shape: an oval bent by noise, cleaned up until its outline is simple.
#include "tools/map_generator/land.h"

#include <algorithm>
#include <cmath>
#include <queue>

namespace Veltra::MapGen {

// Chooses which cells are land so that their number comes close to a target. ShapeLand computes
// one height per cell from seeded noise and bisects the threshold; for each try ShapeAt cuts at
// the threshold, smooths, and repairs the mask until it is one piece without lakes or corner
// contacts. LabelPieces does the connectivity work for land and sea alike: it flood-fills over
// edge neighbours, numbers the pieces from 0 and leaves -1 on cells outside the mask.
int LabelPieces(const CellGrid& grid, const std::vector<bool>& member, std::vector<int>& piece) {
    piece.assign(static_cast<size_t>(grid.Cells()), -1);
    int pieces = 0;
    for (int start = 0; start < grid.Cells(); ++start) {
        if (!member[static_cast<size_t>(start)] || piece[static_cast<size_t>(start)] >= 0) {
            continue;
        }
        std::queue<int> open;
        open.push(start);
        piece[static_cast<size_t>(start)] = pieces;
        while (!open.empty()) {
            const int cell = open.front();
            open.pop();
            for (int n : grid.Neighbours(cell)) {
                if (n >= 0 && member[static_cast<size_t>(n)] && piece[static_cast<size_t>(n)] < 0) {
                    piece[static_cast<size_t>(n)] = pieces;
                    open.push(n);
                }
            }
        }
        ++pieces;
    }
    return pieces;
}

namespace {

// Keeps the largest piece of land and fills every lake: sea not joined to the rim.
void KeepLargestPieceWithoutLakes(const CellGrid& grid, std::vector<bool>& land) {
    std::vector<int> piece;
    const int pieces = LabelPieces(grid, land, piece);
    std::vector<int> sizes(static_cast<size_t>(pieces), 0);
    for (int p : piece) {
        if (p >= 0) {
            ++sizes[static_cast<size_t>(p)];
        }
    }
    // Of several equally large pieces the one numbered first wins, which keeps the result
    // repeatable.
    const int largest =
        static_cast<int>(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
    std::vector<bool> sea(land.size());
    for (size_t i = 0; i < land.size(); ++i) {
        land[i] = pieces > 0 && piece[i] == largest;
        sea[i] = !land[i];
    }
    std::vector<int> seaPiece;
    // Pieces join only across edges, so sea that touches the outer sea just at a corner counts as
    // a lake and is filled.
    LabelPieces(grid, sea, seaPiece);
    // Indexed by sea piece; the two loops below mark the pieces that reach any side of the grid.
    std::vector<bool> open(static_cast<size_t>(grid.Cells() + 1), false);
    for (int x = 0; x < grid.Width; ++x) {
        for (int y : {0, grid.Height - 1}) {
            if (seaPiece[static_cast<size_t>(grid.Cell(x, y))] >= 0) {
                open[static_cast<size_t>(seaPiece[static_cast<size_t>(grid.Cell(x, y))])] = true;
            }
        }
    }
    for (int y = 0; y < grid.Height; ++y) {
        for (int x : {0, grid.Width - 1}) {
            if (seaPiece[static_cast<size_t>(grid.Cell(x, y))] >= 0) {
                open[static_cast<size_t>(seaPiece[static_cast<size_t>(grid.Cell(x, y))])] = true;
            }
        }
    }
    for (size_t i = 0; i < land.size(); ++i) {
        if (seaPiece[i] >= 0 && !open[static_cast<size_t>(seaPiece[i])]) {
            land[i] = true;
        }
    }
}

// Two land cells meeting only at a corner would pinch the outline; the sea between them
// becomes land. Returns whether anything changed.
bool FillCornerTouches(const CellGrid& grid, std::vector<bool>& land) {
    bool changed = false;
    for (int y = 0; y + 1 < grid.Height; ++y) {
        for (int x = 0; x + 1 < grid.Width; ++x) {
            const size_t a = static_cast<size_t>(grid.Cell(x, y));
            const size_t b = static_cast<size_t>(grid.Cell(x + 1, y));
            const size_t c = static_cast<size_t>(grid.Cell(x, y + 1));
            const size_t d = static_cast<size_t>(grid.Cell(x + 1, y + 1));
            // True when one diagonal of the 2x2 block is land and the other is sea.
            if (land[a] == land[d] && land[b] == land[c] && land[a] != land[b]) {
                // Filling one of the two sea cells is enough to join the land cells along edges.
                // If a is land the sea lies at b and c, so b is filled; otherwise a is.
                land[land[a] ? b : a] = true;
                changed = true;
            }
        }
    }
    return changed;
}

// Height of every cell: an oval falling off from the middle, warped by low noise into bays and
// peninsulas, roughened by finer noise. Land is where the height passes a threshold.
std::vector<double> Heights(const CellGrid& grid, const Noise& noise) {
    // The oval's half-axes are 36% of the grid's extent, so before the noise it spans 72% of each
    // side.
    const double rx = grid.Width * grid.CellSize * 0.36;
    const double ry = grid.Height * grid.CellSize * 0.36;
    // Rim cells skipped below keep this value, so no threshold can turn them into land.
    std::vector<double> height(static_cast<size_t>(grid.Cells()), -INFINITY);
    for (int cell = 0; cell < grid.Cells(); ++cell) {
        const int x = cell % grid.Width;
        const int y = cell / grid.Width;
        if (x < 2 || y < 2 || x >= grid.Width - 2 || y >= grid.Height - 2) {
            continue;  // a rim of sea around the continent
        }
        const Vec2 p = grid.Center(cell);
        // The offsets make the two warps sample different places in the same noise, so they do not
        // push x and y alike.
        const double warpX = 0.5 * noise.At(p.X * 0.1 + 40.5, p.Y * 0.1);
        const double warpY = 0.5 * noise.At(p.X * 0.1, p.Y * 0.1 - 40.5);
        const double nx = p.X / rx + warpX;
        const double ny = p.Y / ry + warpY;
        // Without noise the height is 1 in the middle, 0 on the oval and negative outside it.
        height[static_cast<size_t>(cell)] =
            1 - (nx * nx + ny * ny) + 0.7 * noise.Fractal(p.X * 0.2, p.Y * 0.2);
    }
    return height;
}

std::vector<bool> ShapeAt(const CellGrid& grid, const std::vector<double>& height,
                          double threshold) {
    std::vector<bool> land(static_cast<size_t>(grid.Cells()));
    for (size_t cell = 0; cell < land.size(); ++cell) {
        land[cell] = height[cell] > threshold;
    }
    // Majority smoothing removes single-cell spits and notches.
    for (int pass = 0; pass < 2; ++pass) {
        // Counts are read from the old mask and written to a copy, so the result does not depend
        // on the scan order.
        std::vector<bool> next = land;
        for (int y = 1; y + 1 < grid.Height; ++y) {
            for (int x = 1; x + 1 < grid.Width; ++x) {
                int count = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        count += land[static_cast<size_t>(grid.Cell(x + dx, y + dy))] ? 1 : 0;
                    }
                }
                // The count includes the cell itself, so 5 of 9 is a majority.
                next[static_cast<size_t>(grid.Cell(x, y))] = count >= 5;
            }
        }
        land = std::move(next);
    }
    // Filling a corner can close off a new lake or create another corner contact, so both steps
    // repeat until nothing changes. After the first round land only grows, so the loop ends.
    do {
        KeepLargestPieceWithoutLakes(grid, land);
    } while (FillCornerTouches(grid, land));
    return land;
}

}  // namespace

std::vector<bool> ShapeLand(const CellGrid& grid, uint64_t seed, int targetCells) {
    const std::vector<double> height = Heights(grid, Noise(seed));
    // A higher threshold gives less land; bisect towards the wanted size.
    double lo = -0.6;
    double hi = 0.9;
    std::vector<bool> best;
    // Larger than any possible miss, so the first try is always stored.
    int bestMiss = 1 << 30;
    for (int step = 0; step < 16; ++step) {
        // The first try is 0.15; if that gives too much land, lo moves up and the next try is
        // 0.525. Sixteen halvings narrow the range of 1.5 to about 0.00002.
        const double mid = (lo + hi) / 2;
        std::vector<bool> land = ShapeAt(grid, height, mid);
        const int cells = static_cast<int>(std::count(land.begin(), land.end(), true));
        // The repairs make the size jump between thresholds, so the last try need not be the
        // closest and the best one is kept.
        if (std::abs(cells - targetCells) < bestMiss) {
            bestMiss = std::abs(cells - targetCells);
            best = land;
        }
        (cells > targetCells ? lo : hi) = mid;
    }
    return best;
}

}  // namespace Veltra::MapGen
