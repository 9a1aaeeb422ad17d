// Regions grow from scattered seeds at different speeds, so their sizes vary; areas grow the
// same way inside their region.
#include "tools/map_generator/partition.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "tools/map_generator/land.h"

namespace Veltra::MapGen {

namespace {

struct Seed {
    int Cell;
    double Speed;
};

// Multi-source growth: each cell goes to the seed that reaches it first, travelling over
// `allowed` cells at the seed's speed and the cell's own cost. A cell is taken from the cell
// that reached it, so every label grows as one piece.
std::vector<int> Grow(const CellGrid& grid, const std::vector<bool>& allowed,
                      const std::vector<Seed>& seeds, const std::vector<double>& cost) {
    std::vector<int> label(static_cast<size_t>(grid.Cells()), -1);
    std::vector<double> best(static_cast<size_t>(grid.Cells()), INFINITY);
    using Entry = std::pair<double, int>;  // (time, cell * seeds + seed) keeps ties ordered
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const int n = static_cast<int>(seeds.size());
    for (int s = 0; s < n; ++s) {
        best[static_cast<size_t>(seeds[static_cast<size_t>(s)].Cell)] = 0;
        open.push({0.0, seeds[static_cast<size_t>(s)].Cell * n + s});
    }
    while (!open.empty()) {
        const auto [time, key] = open.top();
        open.pop();
        const int cell = key / n;
        const int s = key % n;
        if (label[static_cast<size_t>(cell)] >= 0) {
            continue;
        }
        label[static_cast<size_t>(cell)] = s;
        for (int next : grid.Neighbours(cell)) {
            if (next < 0 || !allowed[static_cast<size_t>(next)] ||
                label[static_cast<size_t>(next)] >= 0) {
                continue;
            }
            const double t =
                time + cost[static_cast<size_t>(next)] / seeds[static_cast<size_t>(s)].Speed;
            if (t < best[static_cast<size_t>(next)]) {
                best[static_cast<size_t>(next)] = t;
                open.push({t, next * n + s});
            }
        }
    }
    return label;
}

// Seeds spread out by best-candidate sampling: of a few random cells, the one farthest from
// the seeds so far.
std::vector<int> SpreadSeeds(const CellGrid& grid, const std::vector<int>& cells, int count,
                             std::vector<int> seeds, Random& random) {
    while (static_cast<int>(seeds.size()) < count) {
        int chosen = -1;
        double chosenDistance = -1;
        for (int k = 0; k < 24; ++k) {
            const int cell =
                cells[static_cast<size_t>(random.Int(0, static_cast<int>(cells.size()) - 1))];
            double nearest = INFINITY;
            for (int s : seeds) {
                nearest = std::min(nearest, World::Distance(grid.Center(cell), grid.Center(s)));
            }
            if (nearest > chosenDistance) {
                chosen = cell;
                chosenDistance = nearest;
            }
        }
        seeds.push_back(chosen);
    }
    return seeds;
}

// Two cells of one label meeting only at a corner pinch that label's border; one of the two
// cells between them joins the pinched label. Only a cell of the same group (land, or the same
// region) may change, so that settling areas leaves the regions as they are. The changed cell
// must leave its old label in one piece, which the caller checks afterwards.
void ResolveCornerTouches(const CellGrid& grid, std::vector<int>& label,
                          const std::vector<int>& group) {
    const auto settle = [&](size_t a, size_t d, size_t b, size_t c) {
        if (label[a] < 0 || label[a] != label[d] || label[b] == label[a] || label[c] == label[a]) {
            return false;
        }
        for (size_t between : {b, c}) {
            if (label[between] >= 0 && group[between] == group[a]) {
                label[between] = label[a];
                return true;
            }
        }
        return false;
    };
    for (int pass = 0; pass < 8; ++pass) {
        bool changed = false;
        for (int y = 0; y + 1 < grid.Height; ++y) {
            for (int x = 0; x + 1 < grid.Width; ++x) {
                const size_t a = static_cast<size_t>(grid.Cell(x, y));
                const size_t b = static_cast<size_t>(grid.Cell(x + 1, y));
                const size_t c = static_cast<size_t>(grid.Cell(x, y + 1));
                const size_t d = static_cast<size_t>(grid.Cell(x + 1, y + 1));
                changed = settle(a, d, b, c) || settle(b, c, a, d) || changed;
            }
        }
        if (!changed) {
            return;
        }
    }
}

bool EveryLabelInOnePiece(const CellGrid& grid, const std::vector<int>& label, int labels) {
    for (int l = 0; l < labels; ++l) {
        std::vector<bool> member(label.size());
        for (size_t i = 0; i < label.size(); ++i) {
            member[i] = label[i] == l;
        }
        std::vector<int> piece;
        if (LabelPieces(grid, member, piece) != 1) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<Partition> PartitionLand(const CellGrid& grid, const std::vector<bool>& land,
                                       const PartitionSettings& settings, Random& random) {
    std::vector<int> landCells;
    for (int cell = 0; cell < grid.Cells(); ++cell) {
        if (land[static_cast<size_t>(cell)]) {
            landCells.push_back(cell);
        }
    }
    int start = landCells.front();
    for (int cell : landCells) {
        if (World::Distance(grid.Center(cell), settings.StartNear) <
            World::Distance(grid.Center(start), settings.StartNear)) {
            start = cell;
        }
    }
    const Noise roughness(random.Next());
    std::vector<double> cost(static_cast<size_t>(grid.Cells()));
    for (int cell = 0; cell < grid.Cells(); ++cell) {
        const Vec2 p = grid.Center(cell);
        cost[static_cast<size_t>(cell)] = 1 + 0.45 * roughness.At(p.X * 0.9, p.Y * 0.9);
    }

    std::vector<Seed> regionSeeds;
    for (int cell : SpreadSeeds(grid, landCells, settings.Regions, {start}, random)) {
        regionSeeds.push_back({cell, random.Uniform(0.8, 1.25)});
    }
    regionSeeds[0].Speed = 1.25;  // the start region holds three buildings and their plates
    Partition result;
    result.Regions = settings.Regions;
    result.RegionOfCell = Grow(grid, land, regionSeeds, cost);
    // Two relaxation steps move each seed (but the start's) to the middle of what it grew,
    // which evens out the squeezed regions along the coast; the speeds keep sizes varied.
    for (int step = 0; step < 2; ++step) {
        for (size_t s = 1; s < regionSeeds.size(); ++s) {
            Vec2 sum;
            int count = 0;
            for (int cell : landCells) {
                if (result.RegionOfCell[static_cast<size_t>(cell)] == static_cast<int>(s)) {
                    const Vec2 p = grid.Center(cell);
                    sum = {sum.X + p.X, sum.Y + p.Y};
                    ++count;
                }
            }
            const Vec2 middle{sum.X / count, sum.Y / count};
            int nearest = regionSeeds[s].Cell;
            for (int cell : landCells) {
                if (result.RegionOfCell[static_cast<size_t>(cell)] == static_cast<int>(s) &&
                    World::Distance(grid.Center(cell), middle) <
                        World::Distance(grid.Center(nearest), middle)) {
                    nearest = cell;
                }
            }
            regionSeeds[s].Cell = nearest;
        }
        result.RegionOfCell = Grow(grid, land, regionSeeds, cost);
    }
    ResolveCornerTouches(grid, result.RegionOfCell, std::vector<int>(land.size(), 0));
    if (!EveryLabelInOnePiece(grid, result.RegionOfCell, settings.Regions)) {
        return std::nullopt;
    }
    result.RegionCells.assign(static_cast<size_t>(settings.Regions), 0);
    for (int r : result.RegionOfCell) {
        if (r >= 0) {
            ++result.RegionCells[static_cast<size_t>(r)];
        }
    }
    if (*std::min_element(result.RegionCells.begin(), result.RegionCells.end()) <
        settings.MinRegionCells) {
        return std::nullopt;
    }

    // Areas: bigger regions get more of them.
    result.AreaOfCell.assign(static_cast<size_t>(grid.Cells()), -1);
    for (int r = 0; r < settings.Regions; ++r) {
        const int size = result.RegionCells[static_cast<size_t>(r)];
        int areas = size < 30 ? 1 : size < 46 ? random.Int(1, 2) : random.Int(2, 3);
        if (r == 0) {
            areas = std::min(areas, 2);  // room for the first roads in one area
        }
        std::vector<int> cells;
        std::vector<bool> inRegion(land.size(), false);
        for (int cell = 0; cell < grid.Cells(); ++cell) {
            if (result.RegionOfCell[static_cast<size_t>(cell)] == r) {
                cells.push_back(cell);
                inRegion[static_cast<size_t>(cell)] = true;
            }
        }
        for (;; --areas) {
            std::vector<Seed> seeds;
            for (int cell : SpreadSeeds(grid, cells, areas,
                                        {cells[static_cast<size_t>(
                                            random.Int(0, static_cast<int>(cells.size()) - 1))]},
                                        random)) {
                seeds.push_back({cell, random.Uniform(0.8, 1.25)});
            }
            std::vector<int> label = Grow(grid, inRegion, seeds, cost);
            std::vector<int> sizes(static_cast<size_t>(areas), 0);
            for (int cell : cells) {
                ++sizes[static_cast<size_t>(label[static_cast<size_t>(cell)])];
            }
            if (areas > 1 &&
                *std::min_element(sizes.begin(), sizes.end()) < settings.MinAreaCells) {
                continue;
            }
            for (int cell : cells) {
                result.AreaOfCell[static_cast<size_t>(cell)] =
                    result.Areas() + label[static_cast<size_t>(cell)];
            }
            for (int a = 0; a < areas; ++a) {
                result.RegionOfArea.push_back(r);
            }
            break;
        }
    }
    // Corner touches between areas of different regions were settled with the regions; those
    // left lie inside a region.
    ResolveCornerTouches(grid, result.AreaOfCell, result.RegionOfCell);
    for (int cell = 0; cell < grid.Cells(); ++cell) {
        const int area = result.AreaOfCell[static_cast<size_t>(cell)];
        if (area >= 0 && result.RegionOfArea[static_cast<size_t>(area)] !=
                             result.RegionOfCell[static_cast<size_t>(cell)]) {
            return std::nullopt;
        }
    }
    if (!EveryLabelInOnePiece(grid, result.AreaOfCell, result.Areas())) {
        return std::nullopt;
    }
    return result;
}

}  // namespace Veltra::MapGen
