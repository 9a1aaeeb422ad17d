// Building spots by sampling: of many random points that meet the spacing, the one deepest
// inside its area and farthest from the others, with a little chance mixed in.
#include "tools/map_generator/placement.h"

#include <algorithm>
#include <cmath>

namespace Veltra::MapGen {

namespace {

// Twelve turns of the three small-resource directions, without trigonometry so that every
// platform writes the same numbers.
std::vector<Vec2> SmallDirections(int turn) {
    // The square root is correctly rounded in IEEE arithmetic, unlike sin and cos, whose last
    // digit can differ between libraries.
    const double h = std::sqrt(3.0) / 2;
    const Vec2 unit[12] = {{1, 0},  {h, 0.5},   {0.5, h},   {0, 1},  {-0.5, h}, {-h, 0.5},
                           {-1, 0}, {-h, -0.5}, {-0.5, -h}, {0, -1}, {0.5, -h}, {h, -0.5}};
    // Steps of four in a table of twelve are 120 degrees apart, and the modulo lets callers pass
    // turns past 11: turn 13 picks entries 1, 5 and 9. Turns four apart give the same three
    // directions in another order.
    return {unit[turn % 12], unit[(turn + 4) % 12], unit[(turn + 8) % 12]};
}

}  // namespace

Placer::Placer(const Borders& borders, const Partition& partition, Spacing spacing)
    : _borders(borders), _partition(partition), _spacing(spacing) {
    _areasOfRegion.resize(static_cast<size_t>(partition.Regions));
    // An inside-out box, so the first area's bounds replace it whole in the min and max below.
    _regionBounds.assign(static_cast<size_t>(partition.Regions),
                         World::Box{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}});
    for (int a = 0; a < partition.Areas(); ++a) {
        const int r = partition.RegionOfArea[static_cast<size_t>(a)];
        _areasOfRegion[static_cast<size_t>(r)].push_back(a);
        const World::Box box = World::BoundsOf(borders.AreaRings[static_cast<size_t>(a)]);
        World::Box& bounds = _regionBounds[static_cast<size_t>(r)];
        bounds.Min = {std::min(bounds.Min.X, box.Min.X), std::min(bounds.Min.Y, box.Min.Y)};
        bounds.Max = {std::max(bounds.Max.X, box.Max.X), std::max(bounds.Max.Y, box.Max.Y)};
    }
}

// Areas of a region do not overlap, so the first ring holding the point decides. The distance is
// to that area's own border, which also counts borders between two areas of one region. The -1
// fails every non-negative margin, so callers need no separate inside test.
double Placer::Clearance(int region, Vec2 p) const {
    for (int a : _areasOfRegion[static_cast<size_t>(region)]) {
        const auto& ring = _borders.AreaRings[static_cast<size_t>(a)];
        if (World::Contains(ring, p)) {
            return World::DistanceToRing(ring, p);
        }
    }
    return -1;
}

// Compares squares to spare the root, and a point exactly at the limit passes. With a limit of
// 1.6, offsets 1.2 and 1.0 give 2.44, below 2.56, so the point is refused. Empty lists refuse
// nothing.
bool Placer::ClearOfBuildings(Vec2 p, double fromMain, double fromSmall) const {
    const auto far = [&p](const std::vector<Vec2>& placed, double limit) {
        return std::all_of(placed.begin(), placed.end(), [&](Vec2 q) {
            const double dx = p.X - q.X;
            const double dy = p.Y - q.Y;
            return dx * dx + dy * dy >= limit * limit;
        });
    };
    return far(_main, fromMain) && far(_small, fromSmall);
}

std::vector<Vec2> Placer::Candidates(int region, Random& random, int count) const {
    const World::Box& b = _regionBounds[static_cast<size_t>(region)];
    std::vector<Vec2> points;
    for (int i = 0; i < count; ++i) {
        // Braces fix the order of the two draws, X before Y; as plain function arguments they
        // could swap between compilers and change the map of a seed.
        points.push_back({random.Uniform(b.Min.X, b.Max.X), random.Uniform(b.Min.Y, b.Max.Y)});
    }
    return points;
}

// Both terms are capped, so beyond 1.1 of clearance or 2.6 from the nearest main building extra
// room earns nothing. Clearance 0.5 and distance 2 give 0.5 + 1.2 = 1.7, plus up to 0.25 of
// chance. Each call uses one draw, so changing which points get scored shifts later numbers of the
// stream.
double Placer::Score(int region, Vec2 p, Random& random) const {
    double nearest = 2.6;
    for (Vec2 q : _main) {
        nearest = std::min(nearest, World::Distance(p, q));
    }
    return std::min(Clearance(region, p), 1.1) + 0.6 * nearest + random.Uniform(0, 0.25);
}

std::optional<Vec2> Placer::PlaceResource(int region, Random& random, const Demand& demand) {
    std::optional<Vec2> best;
    double bestScore = -INFINITY;
    for (Vec2 p : Candidates(region, random, 500)) {
        // Converted before the tests, so the spacing is checked on the very coordinates that are
        // returned.
        p = {Written(p.X), Written(p.Y)};
        if (Clearance(region, p) < _spacing.MainMargin ||
            !ClearOfBuildings(p, _spacing.MainToMain, _spacing.MainToSmall) ||
            (demand && !demand(p))) {
            continue;
        }
        const double score = Score(region, p, random);
        if (score > bestScore) {
            best = p;
            bestScore = score;
        }
    }
    if (best) {
        _main.push_back(*best);
    }
    return best;
}

std::optional<CityLayout> Placer::PlaceCity(int region, Random& random, const Demand& demand) {
    std::optional<CityLayout> best;
    double bestScore = -INFINITY;
    for (Vec2 p : Candidates(region, random, 500)) {
        p = {Written(p.X), Written(p.Y)};
        if (Clearance(region, p) < _spacing.MainMargin ||
            !ClearOfBuildings(p, _spacing.MainToMain, _spacing.MainToSmall) ||
            (demand && !demand(p))) {
            continue;
        }
        const int firstTurn = random.Int(0, 11);
        for (int t = 0; t < 12; ++t) {
            CityLayout layout{p, {}};
            for (Vec2 d : SmallDirections(firstTurn + t)) {
                layout.SmallResources.push_back({Written(p.X + d.X * _spacing.SmallRadius),
                                                 Written(p.Y + d.Y * _spacing.SmallRadius)});
            }
            // The city is not in the placed list yet, so its own small resources, 0.55 away by
            // default, are not held to the 0.95 limit. They are not tested against each other
            // either: at 120 degrees they stand about 0.95 apart, over the 0.6 asked.
            const bool fits = std::all_of(
                layout.SmallResources.begin(), layout.SmallResources.end(), [&](Vec2 s) {
                    return Clearance(region, s) >= _spacing.SmallMargin &&
                           ClearOfBuildings(s, _spacing.MainToSmall, _spacing.SmallToSmall);
                });
            if (fits) {
                const double score = Score(region, p, random);
                if (score > bestScore) {
                    best = layout;
                    bestScore = score;
                }
                // The score ignores the turn, so the first one that fits is enough.
                break;
            }
        }
    }
    if (best) {
        // Both lists only grow at the end, which is what lets GiveBack undo places by cutting them
        // to their marked sizes.
        _main.push_back(best->City);
        _small.insert(_small.end(), best->SmallResources.begin(), best->SmallResources.end());
    }
    return best;
}

Vec2 Placer::LockSpot(int region, Random& random) const {
    Vec2 best =
        _borders.AreaRings[static_cast<size_t>(_areasOfRegion[static_cast<size_t>(region)].front())]
            .front();
    double bestClearance = -INFINITY;
    for (Vec2 p : Candidates(region, random, 400)) {
        p = {Written(p.X), Written(p.Y)};
        // No margin is demanded here; an inside point simply beats an outside one, which scores
        // -1.
        const double clearance = Clearance(region, p);
        if (clearance > bestClearance) {
            best = p;
            bestClearance = clearance;
        }
    }
    return best;
}

}  // namespace Veltra::MapGen
