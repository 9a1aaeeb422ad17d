// The generator's stages in order: shape, regions and areas, borders, buildings, resource types,
// colours, names and camera; an attempt that misses a demand starts over with fresh numbers.
#include "tools/map_generator/map_generator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <ostream>
#include <queue>
#include <set>
#include <stdexcept>
#include <string>

#include "game/world/map_validation.h"
#include "tools/map_generator/borders.h"
#include "tools/map_generator/cell_grid.h"
#include "tools/map_generator/land.h"
#include "tools/map_generator/partition.h"
#include "tools/map_generator/placement.h"

namespace Veltra::MapGen {

namespace {

using Components::BuildingType;
using Components::ResourceType;
using World::MapFile;

// Makes a whole continent from one seed. GenerateMap builds the grid and the land once and hands
// them to one Attempt after another until one returns a map. Inside an Attempt the order of stages
// is fixed, because each reads members filled earlier: the partition feeds the borders and the
// neighbour graph, these feed the placing of buildings, and resource types come last. Region 0 of
// the partition is the start throughout; partition indices turn into file IDs only in Assemble. A
// finished map that fails ValidateMap counts as a failed attempt like the others.
constexpr int kGridWidth = 56;
constexpr int kGridHeight = 48;
constexpr double kCellSize = 0.5;
constexpr int kLandCells = 1100;  // 275 square units
constexpr int kRegions = 24;
constexpr int kAttempts = 64;
constexpr int kFirstOtherBuildingID = 1000;
// A city takes its own ID and the next three for its small resources, so 1000 uses 1000 to 1003
// and the next building starts at 1010. A step below 4 would make IDs collide.
constexpr int kBuildingIDStep = 10;
constexpr double kLongestRoad = 6;
constexpr double kCameraMargin = 1.5;  // sea shown beyond the coast
constexpr double kPortraitAspect = 540.0 / 960.0;

// One building while the map is being made; `Region` is the partition's region index.
struct Building {
    int ID = -1;
    BuildingType Type = BuildingType::City;
    int Region = -1;
    // For a resource building Empty means "not chosen yet", which is what AssignResourceTypes
    // looks for; cities and small resources keep it for good.
    ResourceType Resource = ResourceType::Empty;
    Vec2 Position;
    // ID, not index, of the city a small resource belongs to; -1 for the other types.
    int ParentCity = -1;
    int Color = 0;
};

World::MapPoint Point(Vec2 p) {
    return {static_cast<float>(p.X), static_cast<float>(p.Y)};
}

// Regions that share at least two cell edges are neighbours: a shorter border would look like
// regions touching at a corner.
std::vector<std::set<int>> RegionNeighbours(const CellGrid& grid, const Partition& partition) {
    std::map<std::pair<int, int>, int> shared;
    for (int cell = 0; cell < grid.Cells(); ++cell) {
        const int a = partition.RegionOfCell[static_cast<size_t>(cell)];
        for (int n : grid.Neighbours(cell)) {
            const int b = n < 0 ? -1 : partition.RegionOfCell[static_cast<size_t>(n)];
            // Each edge is seen from both of its cells, and a < b counts it from the lower
            // region's side only. Regions 3 and 7 that meet along two edges get {3, 7} = 2, not 4.
            // Negative values, for no neighbour or no region, drop out here too.
            if (a >= 0 && b >= 0 && a < b) {
                ++shared[{a, b}];
            }
        }
    }
    std::vector<std::set<int>> neighbours(static_cast<size_t>(partition.Regions));
    for (const auto& [pair, edges] : shared) {
        if (edges >= 2) {
            // Stored in both directions, so a lookup from either region finds the other; the reach
            // checks and the search below rely on this symmetry.
            neighbours[static_cast<size_t>(pair.first)].insert(pair.second);
            neighbours[static_cast<size_t>(pair.second)].insert(pair.first);
        }
    }
    return neighbours;
}

// Regions by distance from the start region through neighbours, each ring in index order;
// empty when some region cannot be reached.
std::vector<int> BreadthFirstOrder(const std::vector<std::set<int>>& neighbours) {
    // The result doubles as the queue: i walks it while new regions are appended. It is read by
    // index because push_back may move the storage and would invalidate an iterator. There must be
    // at least one region, or seen[0] is out of range.
    std::vector<int> order{0};
    std::vector<bool> seen(neighbours.size(), false);
    seen[0] = true;
    for (size_t i = 0; i < order.size(); ++i) {
        for (int n : neighbours[static_cast<size_t>(order[i])]) {
            if (!seen[static_cast<size_t>(n)]) {
                seen[static_cast<size_t>(n)] = true;
                order.push_back(n);
            }
        }
    }
    return order.size() == neighbours.size() ? order : std::vector<int>{};
}

// Smallest-last greedy colouring: an area graph is planar, so six colours always suffice.
// Among the free colours the least used is taken, which spreads the palette.
std::vector<int> ColourAreas(const CellGrid& grid, const Partition& partition, Random& random) {
    const int areas = partition.Areas();
    std::vector<std::set<int>> adjacent(static_cast<size_t>(areas));
    for (int cell = 0; cell < grid.Cells(); ++cell) {
        const int a = partition.AreaOfCell[static_cast<size_t>(cell)];
        for (int n : grid.Neighbours(cell)) {
            const int b = n < 0 ? -1 : partition.AreaOfCell[static_cast<size_t>(n)];
            if (a >= 0 && b >= 0 && a != b) {
                adjacent[static_cast<size_t>(a)].insert(b);
            }
        }
    }
    // Takes away, one at a time, the area with the fewest neighbours still present. A planar graph
    // always has a vertex with at most five neighbours, so no area has more than five left when it
    // is removed.
    std::vector<int> order;
    std::vector<bool> removed(static_cast<size_t>(areas), false);
    for (int step = 0; step < areas; ++step) {
        int pick = -1;
        size_t pickDegree = SIZE_MAX;
        for (int a = 0; a < areas; ++a) {
            if (removed[static_cast<size_t>(a)]) {
                continue;
            }
            size_t degree = 0;
            for (int b : adjacent[static_cast<size_t>(a)]) {
                degree += removed[static_cast<size_t>(b)] ? 0 : 1;
            }
            // The strict comparison leaves ties with the lowest index, so the order does not
            // depend on random numbers.
            if (degree < pickDegree) {
                pick = a;
                pickDegree = degree;
            }
        }
        removed[static_cast<size_t>(pick)] = true;
        order.push_back(pick);
    }
    std::vector<int> colour(static_cast<size_t>(areas), -1);
    std::vector<int> used(kAreaPaletteSize, 0);
    // Colouring runs backwards through the removals, so an area meets only coloured neighbours
    // that were still present when it was removed: at most five. That leaves a free colour as long
    // as the palette has six or more; with an empty `free` the dereference below would be invalid.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        std::vector<int> free;
        for (int c = 0; c < kAreaPaletteSize; ++c) {
            bool taken = false;
            for (int b : adjacent[static_cast<size_t>(*it)]) {
                // Neighbours without a colour yet hold -1, which matches no palette number.
                taken = taken || colour[static_cast<size_t>(b)] == c;
            }
            if (!taken) {
                free.push_back(c);
            }
        }
        // min_element returns the first of equal entries, so shuffling beforehand makes the choice
        // among equally used colours random. With use counts 2, 1, 1 and the order {2, 0, 1},
        // colour 2 wins; with {1, 0, 2} it is colour 1.
        random.Shuffle(free);
        const int c = *std::min_element(free.begin(), free.end(), [&](int x, int y) {
            return used[static_cast<size_t>(x)] < used[static_cast<size_t>(y)];
        });
        colour[static_cast<size_t>(*it)] = c;
        ++used[static_cast<size_t>(c)];
    }
    return colour;
}

// Draws until the name is new and records it in `taken`, so names are unique among calls that
// share the set. The loop has no other way out: there are at most 24 * 10 * 16 = 3840 names, or
// 240 with a fixed ending, and a caller needing more would never return.
std::string MakeName(Random& random, std::set<std::string>& taken, const char* ending = nullptr) {
    static const char* const kStarts[] = {"Al",  "Bel", "Cor", "Dun", "El",  "Fen", "Gal", "Har",
                                          "Ist", "Kel", "Lor", "Mar", "Nor", "Or",  "Pel", "Quen",
                                          "Ros", "Sel", "Tor", "Ul",  "Val", "Wen", "Yr",  "Zan"};
    static const char* const kMiddles[] = {"a", "e", "i", "o", "an", "en", "ar", "or", "el", ""};
    static const char* const kEnds[] = {"dale",  "mere",  "ford", "wick",  "holm",  "vale",
                                        "moor",  "reach", "fell", "haven", "stead", "ton",
                                        "shire", "crest", "mark", "wood"};
    while (true) {
        // The upper bounds here and below are the last indices of the three tables, so a table
        // that grows or shrinks needs its bound changed.
        std::string name = kStarts[random.Int(0, 23)];
        name += kMiddles[random.Int(0, 9)];
        name += ending ? ending : kEnds[random.Int(0, 15)];
        if (taken.insert(name).second) {
            return name;
        }
    }
}

// Resource types: the start region makes electricity; its neighbours take water, food and
// electricity in turn, so water and food are one purchase away; further out each building
// takes the type its own and neighbouring regions have least of.
void AssignResourceTypes(std::vector<Building>& buildings, const std::vector<int>& order,
                         const std::vector<std::set<int>>& neighbours, Random& random) {
    const std::set<int>& firstRing = neighbours[0];
    const ResourceType ringCycle[] = {ResourceType::Water, ResourceType::Food,
                                      ResourceType::Electricity};
    // Runs on across the whole first ring instead of restarting in each region: if the first
    // neighbour has one building and the second has two, they get water, then food and
    // electricity.
    int ringNext = 0;
    // Counters are indexed by the enum's value, so the three real types must be numbered 0 to 2.
    std::vector<int> global(3, 0);
    // Walking outward from the start means nearer regions already have their types when a farther
    // one counts what is around it.
    for (int region : order) {
        for (Building& b : buildings) {
            // A building with a type is left alone; this is how the start's electricity, set in
            // PlaceStart, survives.
            if (b.Region != region || b.Type != BuildingType::Resource ||
                b.Resource != ResourceType::Empty) {
                continue;
            }
            if (firstRing.contains(region)) {
                b.Resource = ringCycle[ringNext++ % 3];
            } else {
                std::vector<int> local(3, 0);
                for (const Building& other : buildings) {
                    if (other.Type == BuildingType::Resource &&
                        other.Resource != ResourceType::Empty &&
                        (other.Region == region ||
                         neighbours[static_cast<size_t>(region)].contains(other.Region))) {
                        ++local[static_cast<size_t>(other.Resource)];
                    }
                }
                std::vector<int> types{0, 1, 2};
                random.Shuffle(types);
                // The pair compares the local count first and the global count only on a tie; the
                // shuffle settles what is still equal. With local counts 1, 0, 0 and global counts
                // 2, 3, 1, type 0 loses locally and type 2 beats type 1 globally.
                const int t = *std::min_element(types.begin(), types.end(), [&](int x, int y) {
                    return std::pair(local[static_cast<size_t>(x)],
                                     global[static_cast<size_t>(x)]) <
                           std::pair(local[static_cast<size_t>(y)], global[static_cast<size_t>(y)]);
                });
                b.Resource = static_cast<ResourceType>(t);
            }
            ++global[static_cast<size_t>(b.Resource)];
        }
    }
}

// Every city can reach a resource building, and every resource building a city, by a road of
// at most kLongestRoad within its own region and its neighbours.
bool RoadsWithinReach(const std::vector<Building>& buildings,
                      const std::vector<std::set<int>>& neighbours) {
    const auto near = [&](const Building& a, const Building& b) {
        // A region is never in its own neighbour set, so buildings of the same region need their
        // own test. The distance is the straight line between the two positions.
        return (a.Region == b.Region ||
                neighbours[static_cast<size_t>(a.Region)].contains(b.Region)) &&
               World::Distance(a.Position, b.Position) <= kLongestRoad;
    };
    for (const Building& a : buildings) {
        if (a.Type == BuildingType::SmallResource) {
            continue;
        }
        const BuildingType wanted =
            a.Type == BuildingType::City ? BuildingType::Resource : BuildingType::City;
        if (std::none_of(buildings.begin(), buildings.end(),
                         [&](const Building& b) { return b.Type == wanted && near(a, b); })) {
            return false;
        }
    }
    return true;
}

// Each resource type stands within kLongestRoad of a start city, in the start region or a
// neighbour of it, so the first purchases can be joined to the start by road.
bool StartReachesEveryType(const std::vector<Building>& buildings,
                           const std::vector<std::set<int>>& neighbours) {
    // Different types may be reached from different start cities. Electricity is met by resource
    // 800 itself, which PlaceStart puts 1.85 to 2.15 from city 790, so in practice water and food
    // decide the result.
    for (int type = 0; type < 3; ++type) {
        const bool reached =
            std::any_of(buildings.begin(), buildings.end(), [&](const Building& b) {
                if (b.Type != BuildingType::Resource || static_cast<int>(b.Resource) != type ||
                    (b.Region != 0 && !neighbours[0].contains(b.Region))) {
                    return false;
                }
                return std::any_of(buildings.begin(), buildings.end(), [&](const Building& city) {
                    return city.Region == 0 && city.Type == BuildingType::City &&
                           World::Distance(city.Position, b.Position) <= kLongestRoad;
                });
            });
        if (!reached) {
            return false;
        }
    }
    return true;
}

// One try at a map, from cutting the land to the finished file record. It keeps references to the
// grid and the land, so both must outlive it. Run may be called only once per object, because the
// building and lock lists are appended to and not cleared at the start.
class Attempt {
public:
    // The land is the seed's; each attempt cuts it anew.
    Attempt(const CellGrid& grid, const std::vector<bool>& land, Random random)
        : _grid(grid), _land(land), _random(random) {}

    // Gives the map, or nothing with LastFailure naming the stage; each failing path sets it
    // before returning.
    std::optional<MapFile> Run() {
        const std::vector<bool>& land = _land;
        PartitionSettings settings;
        settings.Regions = kRegions;
        settings.StartNear = {_random.Uniform(-3, 3), _random.Uniform(-4, -1)};
        // Stages draw from forks of their own, numbered 2 to 6. The start point above and the city
        // colours in AddCity come from _random itself, so adding or moving such a draw can change
        // the maps that seeds produce.
        Random partitionRandom = _random.Fork(2);
        auto partition = PartitionLand(_grid, land, settings, partitionRandom);
        if (!partition) {
            return Failed("partition");
        }
        _partition = std::move(*partition);
        auto borders = TraceBorders(_grid, _partition.AreaOfCell, _partition.Areas());
        if (!borders) {
            return Failed("borders");
        }
        _borders = std::move(*borders);
        _neighbours = RegionNeighbours(_grid, _partition);
        _order = BreadthFirstOrder(_neighbours);
        // The start needs two neighbours because each region keeps at least one resource building:
        // the first two in the ring's cycle then bring water and food next to the start.
        if (_order.empty() || _neighbours[0].size() < 2) {
            return Failed("neighbour graph");
        }
        Random placeRandom = _random.Fork(3);
        if (!PlaceBuildings(placeRandom)) {
            return Failed("buildings");
        }
        Random typeRandom = _random.Fork(4);
        // Types can be chosen only when all buildings stand, and StartReachesEveryType needs the
        // types, so these steps cannot change places.
        AssignResourceTypes(_buildings, _order, _neighbours, typeRandom);
        if (!RoadsWithinReach(_buildings, _neighbours) ||
            !StartReachesEveryType(_buildings, _neighbours)) {
            return Failed("roads");
        }
        MapFile map = Assemble();
        World::MapRules rules;
        rules.PaletteSize = kAreaPaletteSize;
        // The finished record is checked by the same function that --check uses, so a rule the
        // stages above do not enforce still rejects the attempt. Only the first problem reaches
        // the trace.
        if (auto errors = World::ValidateMap(map, "generated map", rules); !errors.empty()) {
            LastFailure = "check: " + errors.front();
            return std::nullopt;
        }
        return map;
    }

    std::string LastFailure;  // the stage that gave up, for the trace

private:
    std::optional<MapFile> Failed(const char* stage) {
        LastFailure = stage;
        return std::nullopt;
    }

    // Adds the city and then its three small resources under the following IDs, in the layout's
    // order: city 790 brings 791, 792 and 793, each with 790 as parent.
    int AddCity(int id, int region, const CityLayout& layout) {
        // The colour is drawn even for a city that PlaceRegion later discards, so retries use up
        // numbers of _random.
        _buildings.push_back({id, BuildingType::City, region, ResourceType::Empty, layout.City, -1,
                              _random.Int(0, kCityColorCount - 1)});
        for (int i = 0; i < 3; ++i) {
            _buildings.push_back({id + 1 + i, BuildingType::SmallResource, region,
                                  ResourceType::Empty,
                                  layout.SmallResources[static_cast<size_t>(i)], id, 0});
        }
        return id;
    }

    // The start: the first road (resource 800 to city 790) about 2 units long, within the start
    // money; the second city a little farther, so that the road from 790's first small
    // resource to it is a real road too.
    bool PlaceStart(Placer& placer, Random& random) {
        using World::Distance;
        // Remembers what the placer held before the start was placed, so that each new try begins
        // from the same state.
        const Placer::Mark mark = placer.Taken();
        for (int attempt = 0; attempt < 12; ++attempt) {
            placer.GiveBack(mark);
            const auto resource = placer.PlaceResource(
                0, random, [&](Vec2 p) { return placer.Clearance(0, p) >= 0.6; });
            if (!resource) {
                continue;
            }
            // The ring of 1.85 to 2.15 around the resource fixes the length of the first road. The
            // layout is not const because its small resources are sorted below.
            auto first = placer.PlaceCity(0, random, [&](Vec2 p) {
                return Distance(p, *resource) >= 1.85 && Distance(p, *resource) <= 2.15;
            });
            if (!first) {
                continue;
            }
            const auto second = placer.PlaceCity(0, random, [&](Vec2 p) {
                return Distance(p, first->City) >= 2.1 && Distance(p, first->City) <= 2.5 &&
                       Distance(p, *resource) >= 1.7;
            });
            if (!second) {
                continue;
            }
            // The tutorial drags from 790's first small resource to 830: that one faces 830.
            std::stable_sort(first->SmallResources.begin(), first->SmallResources.end(),
                             [&](Vec2 a, Vec2 b) {
                                 return Distance(a, second->City) < Distance(b, second->City);
                             });
            // This must be the first building added: Assemble takes the front of the list as city
            // 790. After the sort, the small resource nearest to 830 gets ID 791. Nothing is added
            // until all three places are found, so a failed try leaves no buildings to remove.
            AddCity(World::kTutorialFirstCityID, 0, *first);
            // The type is set here and not in AssignResourceTypes, which passes over buildings
            // that have one.
            _buildings.push_back({World::kTutorialResourceID, BuildingType::Resource, 0,
                                  ResourceType::Electricity, *resource, -1, 0});
            AddCity(World::kTutorialSecondCityID, 0, *second);
            return true;
        }
        return false;
    }

    // A region's cities and resource buildings; when the wanted number does not fit after a few
    // tries, one building fewer, down to one city and one resource building.
    bool PlaceRegion(Placer& placer, int region, int cities, int resources, int& nextID,
                     Random& random) {
        // A try changes three things that must be rolled back together: the placer's taken spots,
        // the building list and nextID. Leaving one out would block free ground, leave stray
        // buildings or put gaps into the IDs.
        const Placer::Mark mark = placer.Taken();
        const size_t placedBefore = _buildings.size();
        const int firstID = nextID;
        for (int attempt = 0; attempt < 12; ++attempt) {
            // Every fourth failure takes one building from the larger group, from the cities on a
            // tie, until one of each is left. Starting with 2 cities and 2 resource buildings,
            // tries 0 to 3 use 2 and 2, tries 4 to 7 use 1 and 2, and tries 8 to 11 use 1 and 1.
            if (attempt > 0 && attempt % 4 == 0) {
                (cities >= resources ? cities : resources) -= cities + resources > 2 ? 1 : 0;
            }
            placer.GiveBack(mark);
            _buildings.resize(placedBefore);
            nextID = firstID;
            bool placed = true;
            // Once a place is not found, `placed` ends this loop and keeps the next one from
            // starting, so the try is given up at once.
            for (int i = 0; i < cities && placed; ++i) {
                const auto city = placer.PlaceCity(region, random);
                placed = city.has_value();
                if (placed) {
                    AddCity(nextID, region, *city);
                    nextID += kBuildingIDStep;
                }
            }
            for (int i = 0; i < resources && placed; ++i) {
                const auto spot = placer.PlaceResource(region, random);
                placed = spot.has_value();
                if (placed) {
                    _buildings.push_back({nextID, BuildingType::Resource, region,
                                          ResourceType::Empty, *spot, -1, 0});
                    nextID += kBuildingIDStep;
                }
            }
            if (placed) {
                return true;
            }
        }
        // The last try's leftovers stay in the lists; that does no harm because the caller then
        // gives up the whole attempt.
        return false;
    }

    // The start goes first because it is tied to narrow distances; the other regions follow
    // outward in breadth-first order, which also settles their building IDs.
    bool PlaceBuildings(Random& random) {
        Placer placer(_borders, _partition, Spacing{});
        if (!PlaceStart(placer, random)) {
            return false;
        }
        int nextID = kFirstOtherBuildingID;
        for (int region : _order) {
            if (region == 0) {
                continue;
            }
            // Size in cells sets the wish: 56 or more gives two of each kind, 40 to 55 gives a
            // second city or a second resource building by a coin toss, and less gives one of
            // each. With 1100 land cells in 24 regions the average is near 46. PlaceRegion may
            // still settle for fewer.
            const int size = _partition.RegionCells[static_cast<size_t>(region)];
            int cities = 1;
            int resources = 1;
            if (size >= 56) {
                cities = resources = 2;
            } else if (size >= 40) {
                (random.Chance(0.5) ? cities : resources) = 2;
            }
            if (!PlaceRegion(placer, region, cities, resources, nextID, random)) {
                return false;
            }
        }
        // Lock spots are chosen after all buildings, when the placer knows every one of them. This
        // loop runs in index order and not in _order, so that _locks can be indexed by region.
        for (int region = 0; region < _partition.Regions; ++region) {
            _locks.push_back(placer.LockSpot(region, random));
        }
        return true;
    }

    MapFile Assemble() {
        // A region's ID is its place in _order plus one, so the start gets 1. With _order
        // beginning 0, 5, 2, region 5 becomes ID 2 and region 2 becomes ID 3. Each reference to a
        // region in the file must go through this table.
        std::vector<int> idOfRegion(static_cast<size_t>(_partition.Regions));
        for (size_t i = 0; i < _order.size(); ++i) {
            idOfRegion[static_cast<size_t>(_order[i])] = static_cast<int>(i) + 1;
        }
        Random nameRandom = _random.Fork(5);
        // One set serves the continent and the regions, so no region can share the continent's
        // name.
        std::set<std::string> names;
        Random colourRandom = _random.Fork(6);
        const std::vector<int> colours = ColourAreas(_grid, _partition, colourRandom);

        MapFile map;
        World::ContinentRecord& continent = map.Continent;
        continent.UniqueID = 1;
        continent.Name = MakeName(nameRandom, names, "ia");
        for (Vec2 p : _borders.Coastline) {
            continent.Coastline.push_back(Point(p));
        }
        const World::Box land = World::BoundsOf(_borders.Coastline);
        // The margin counts on both sides, so land 20 wide gives bounds 23 wide. The rectangle
        // below is stored as its lower corner and its size, not as two corners.
        const double width = land.Max.X - land.Min.X + 2 * kCameraMargin;
        const double height = land.Max.Y - land.Min.Y + 2 * kCameraMargin;
        continent.CameraBoundsRect = {static_cast<float>(Written(land.Min.X - kCameraMargin)),
                                      static_cast<float>(Written(land.Min.Y - kCameraMargin)),
                                      static_cast<float>(Written(width)),
                                      static_cast<float>(Written(height))};
        // The farthest zoom still fits a portrait view inside the bounds.
        const double widest = std::min({9.0, height / 2, width / (2 * kPortraitAspect)});
        // Zoom counts as half the view's height, hence height / 2 above, and the width limit
        // follows from the aspect. The result is cut to a tenth and never rounded up: a height of
        // 17.5 allows 8.75, stored as 8.7, while 8.8 would show 17.6.
        continent.MinMaxZoomSize = {2.5f, static_cast<float>(std::floor(widest * 10) / 10)};
        continent.DefaultZoom = 5;
        continent.StartRegion = idOfRegion[0];

        // Relies on PlaceStart having added city 790 before anything else.
        const Vec2 startBuilding = _buildings.front().Position;  // city 790
        for (int region : _order) {
            World::RegionRecord record;
            record.UniqueID = idOfRegion[static_cast<size_t>(region)];
            record.Name = MakeName(nameRandom, names);
            for (int n : _neighbours[static_cast<size_t>(region)]) {
                record.NeighbourRegions.push_back(idOfRegion[static_cast<size_t>(n)]);
            }
            // The neighbour set is sorted by partition index, and the IDs follow a different
            // order, so they are sorted again after translation.
            std::sort(record.NeighbourRegions.begin(), record.NeighbourRegions.end());
            for (int a = 0; a < _partition.Areas(); ++a) {
                if (_partition.RegionOfArea[static_cast<size_t>(a)] != region) {
                    continue;
                }
                World::AreaRecord area;
                area.ColorPaletteNumber = colours[static_cast<size_t>(a)];
                for (Vec2 p : _borders.AreaRings[static_cast<size_t>(a)]) {
                    area.Polygon.push_back(Point(p));
                }
                // The start area, where the camera goes first, holds the first road.
                const bool startArea =
                    region == 0 &&
                    World::Contains(_borders.AreaRings[static_cast<size_t>(a)], startBuilding);
                // The start area is moved to the front of its region's list; the other areas keep
                // their index order.
                record.Areas.insert(startArea ? record.Areas.begin() : record.Areas.end(),
                                    std::move(area));
            }
            record.LockPosition = Point(_locks[static_cast<size_t>(region)]);
            map.Regions.push_back(std::move(record));
        }
        // Buildings keep the order in which they were placed, so a city comes before the small
        // resources that name it as parent.
        for (const Building& b : _buildings) {
            World::BuildingRecord record;
            record.UniqueID = b.ID;
            record.Type = b.Type;
            record.Region = idOfRegion[static_cast<size_t>(b.Region)];
            record.ResourceType = b.Resource;
            record.Position = Point(b.Position);
            record.ParentCity = b.ParentCity;
            record.ColorNumber = b.Color;
            map.Buildings.push_back(std::move(record));
        }
        return map;
    }

    const CellGrid& _grid;
    const std::vector<bool>& _land;
    Random _random;
    Partition _partition;
    Borders _borders;
    std::vector<std::set<int>> _neighbours;
    // Region indices in breadth-first order; it drives placing, resource types and the order of
    // regions in the file.
    std::vector<int> _order;
    std::vector<Building> _buildings;
    std::vector<Vec2> _locks;
};

}  // namespace

// The numbers drawn here all stem from the seed, and an attempt's fork depends on its number, so
// the attempts for a seed follow a fixed sequence. With a null trace, failures stay silent. When
// all 64 attempts fail it throws, which main reports with exit code 1.
MapFile GenerateMap(uint64_t seed, std::ostream* trace) {
    Random root(seed);
    Random gridRandom = root.Fork(1);
    // Grid and land are made once, outside the loop, so a retry changes regions and buildings but
    // keeps the coast.
    const CellGrid grid = CellGrid::Make(kGridWidth, kGridHeight, kCellSize, 0.22, gridRandom);
    const std::vector<bool> land = ShapeLand(grid, root.Next(), kLandCells);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Each attempt is a new object, so nothing half-built carries over from the failed one.
        Attempt run(grid, land, root.Fork(static_cast<uint64_t>(attempt)));
        if (auto map = run.Run()) {
            return std::move(*map);
        }
        if (trace) {
            *trace << "attempt " << attempt << " failed: " << run.LastFailure << "\n";
        }
    }
    throw std::runtime_error("no map from seed " + std::to_string(seed) + " after " +
                             std::to_string(kAttempts) + " attempts");
}

}  // namespace Veltra::MapGen
