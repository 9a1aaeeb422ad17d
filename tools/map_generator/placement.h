// Finding spots for buildings and padlocks inside a region, clear of the borders and of each
// other.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "tools/map_generator/borders.h"
#include "tools/map_generator/partition.h"

namespace Veltra::MapGen {

// Spacing, in world units.
struct Spacing {
    double MainToMain = 1.6;    // city or resource building to another: the shortest road
    double MainToSmall = 0.95;  // a small resource to a building that is not its city
    double SmallToSmall = 0.6;  // small resources of different cities
    double SmallRadius = 0.55;  // a small resource from its city
    double MainMargin = 0.4;    // a city or resource building from its area's border
    double SmallMargin = 0.2;   // a small resource from its area's border
};

struct CityLayout {
    Vec2 City;
    std::vector<Vec2> SmallResources;  // three, around the city
};

class Placer {
public:
    Placer(const Borders& borders, const Partition& partition, Spacing spacing);

    // Extra demands on a spot: true to accept it.
    using Demand = std::function<bool(Vec2)>;

    std::optional<Vec2> PlaceResource(int region, Random& random, const Demand& demand = {});
    std::optional<CityLayout> PlaceCity(int region, Random& random, const Demand& demand = {});
    // The point of the region farthest inside its area borders; no spacing to buildings, since
    // the padlock is shown only while the buildings are not.
    Vec2 LockSpot(int region, Random& random) const;

    // Undoing the places taken since a mark, to try a region again.
    struct Mark {
        size_t Main = 0;
        size_t Small = 0;
    };
    Mark Taken() const { return {_main.size(), _small.size()}; }
    void GiveBack(Mark mark) {
        _main.resize(mark.Main);
        _small.resize(mark.Small);
    }

    // Distance from `p` to the border of the region's area that holds it; negative outside.
    double Clearance(int region, Vec2 p) const;

private:
    bool ClearOfBuildings(Vec2 p, double fromMain, double fromSmall) const;
    std::vector<Vec2> Candidates(int region, Random& random, int count) const;
    double Score(int region, Vec2 p, Random& random) const;

    const Borders& _borders;
    const Partition& _partition;
    Spacing _spacing;
    std::vector<std::vector<int>> _areasOfRegion;
    std::vector<World::Box> _regionBounds;
    std::vector<Vec2> _main;
    std::vector<Vec2> _small;
};

}  // namespace Veltra::MapGen
