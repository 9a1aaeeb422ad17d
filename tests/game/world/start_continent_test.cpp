// The shipped start continent: it is what the generator makes now, it passes the checks, and
// its content suits the start of a game.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <sstream>

#include "game/world/map_file.h"
#include "game/world/map_validation.h"
#include "game/world/polygon.h"
#include "tools/map_generator/map_generator.h"

namespace {

using namespace Veltra::World;
using ::testing::ElementsAre;
using Veltra::Components::BuildingType;
using Veltra::Components::ResourceType;
using Veltra::MapGen::GenerateMap;
using Veltra::MapGen::kAreaPaletteSize;
using Veltra::MapGen::kStartContinentSeed;

// The two literals are joined at compile time, so the build has to define the macro as a quoted
// string.
constexpr const char* kShippedMap = VELTRA_ASSETS_DIR "/maps/start_continent.json";

// Binary mode keeps line ends as they are, which the byte for byte comparison needs. A file that
// cannot be opened gives an empty string and no exception.
std::string ReadText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Converts the file's float points to Vec2 for the geometry functions. The first point is not
// repeated at the end, so code that walks the edges wraps the index round. Every point must have
// two numbers.
std::vector<Vec2> Ring(const MapPolygon& polygon) {
    std::vector<Vec2> ring;
    for (const MapPoint& p : polygon) {
        ring.push_back({p[0], p[1]});
    }
    return ring;
}

Vec2 At(const BuildingRecord& b) {
    return {b.Position[0], b.Position[1]};
}

class StartContinent : public ::testing::Test {
protected:
    // The map is loaded once for the whole suite and shared. Tests reach it through const
    // accessors, so none can change what another sees.
    static void SetUpTestSuite() { _map = LoadMapFile(kShippedMap); }
    static void TearDownTestSuite() { _map.reset(); }

    const MapFile& Map() const { return *_map; }
    // The ID must exist in the map, as the search result is dereferenced without a test; Building
    // has the same condition.
    const RegionRecord& Region(int id) const {
        return *std::find_if(Map().Regions.begin(), Map().Regions.end(),
                             [id](const RegionRecord& r) { return r.UniqueID == id; });
    }
    const BuildingRecord& Building(int id) const {
        return *std::find_if(Map().Buildings.begin(), Map().Buildings.end(),
                             [id](const BuildingRecord& b) { return b.UniqueID == id; });
    }
    // Keeps the order of the file, on which the test of the second road relies. The pointers lead
    // into the shared map and are valid only while it is loaded.
    std::vector<const BuildingRecord*> Of(BuildingType type) const {
        std::vector<const BuildingRecord*> found;
        for (const BuildingRecord& b : Map().Buildings) {
            if (b.Type == type) {
                found.push_back(&b);
            }
        }
        return found;
    }
    // A region counts as its own neighbour, so buildings in one region pass too. Only a's list is
    // read, which is enough because the map checks demand that neighbours list each other.
    bool Neighbours(int a, int b) const {
        const auto& list = Region(a).NeighbourRegions;
        return a == b || std::find(list.begin(), list.end(), b) != list.end();
    }

    static inline std::shared_ptr<MapFile> _map;
};

// Compares the full text. The plain true or false check keeps two complete map files out of the
// failure output.
TEST_F(StartContinent, ShippedFileIsWhatTheGeneratorMakesNow) {
    // After a change to the generator: veltra_mapgen --seed <the seed in tools/CMakeLists.txt>
    // --out assets/maps/start_continent.json
    EXPECT_TRUE(ReadText(kShippedMap) == MapFileToText(GenerateMap(kStartContinentSeed)))
        << kShippedMap << " is stale: regenerate it";
}

TEST_F(StartContinent, PassesTheMapChecks) {
    MapRules rules;
    rules.PaletteSize = kAreaPaletteSize;
    EXPECT_THAT(ValidateMap(Map(), kShippedMap, rules), ElementsAre());
}

TEST_F(StartContinent, HasAboutTwentyFourRegionsOfOneToThreeAreasAndVariedSize) {
    EXPECT_GE(Map().Regions.size(), 20u);
    EXPECT_LE(Map().Regions.size(), 28u);
    // The starting values make the first region set both the smallest and the largest size.
    double smallest = INFINITY;
    double largest = 0;
    std::set<size_t> areaCounts;
    for (const RegionRecord& r : Map().Regions) {
        EXPECT_GE(r.Areas.size(), 1u) << r.UniqueID;
        EXPECT_LE(r.Areas.size(), 3u) << r.UniqueID;
        areaCounts.insert(r.Areas.size());
        double size = 0;
        for (const AreaRecord& a : r.Areas) {
            // Adds up plainly because the map checks demand counter-clockwise areas; a clockwise
            // one would count as negative.
            size += SignedArea(Ring(a.Polygon));
        }
        smallest = std::min(smallest, size);
        largest = std::max(largest, size);
    }
    EXPECT_GE(areaCounts.size(), 2u) << "every region has the same number of areas";
    EXPECT_GT(largest, 1.8 * smallest) << "regions are all of one size";
    EXPECT_GE(smallest, 4.0) << "a region too small to hold a city and its plates";
}

// Independent of the checker's edge tests: points sampled over the camera bounds lie in exactly
// one area on land and in none at sea.
TEST_F(StartContinent, AreasTileTheLandAtSampledPoints) {
    const auto coast = Ring(Map().Continent.Coastline);
    std::vector<std::vector<Vec2>> areas;
    std::vector<Box> bounds;
    double areaSum = 0;
    for (const RegionRecord& r : Map().Regions) {
        for (const AreaRecord& a : r.Areas) {
            areas.push_back(Ring(a.Polygon));
            // Stored at the same index as its area. The sampling loop tests this box first and
            // runs the costlier polygon test only for points inside it.
            bounds.push_back(BoundsOf(areas.back()));
            areaSum += SignedArea(areas.back());
        }
    }
    // Equal sums are not enough on their own, as an overlap could make up for a gap of the same
    // size. The samples below find such a pair where they fall in it.
    EXPECT_NEAR(areaSum, SignedArea(coast), 1e-3);
    const auto& rect = Map().Continent.CameraBoundsRect;
    int land = 0;
    // A point exactly on a shared border has no clear owner. The odd offsets shift the grid off
    // whole tenths counted from the corner of the bounds.
    for (double x = rect[0] + 0.0371; x < rect[0] + rect[2]; x += 0.1) {
        for (double y = rect[1] + 0.0529; y < rect[1] + rect[3]; y += 0.1) {
            const Vec2 p{x, y};
            int inside = 0;
            for (size_t i = 0; i < areas.size(); ++i) {
                inside += bounds[i].Contains(p) && Contains(areas[i], p) ? 1 : 0;
            }
            const int expected = Contains(coast, p) ? 1 : 0;
            land += expected;
            // Stops at the first wrong point, as one gap or overlap could otherwise fail at
            // thousands of samples.
            ASSERT_EQ(inside, expected) << "at (" << x << ", " << y << ")";
        }
    }
    // Each sample stands for 0.1 x 0.1 = 0.01 square units, so this asks for about 200 units of
    // land and fails if the loops hardly touched any.
    EXPECT_GT(land, 20000);  // about 250 square units of land
}

TEST_F(StartContinent, CoastlineIsNotARectangle) {
    // The land fills well under its bounding box, and its outline is longer than a circle's
    // of the same area.
    const auto coast = Ring(Map().Continent.Coastline);
    const Box box = BoundsOf(coast);
    const double boxArea = (box.Max.X - box.Min.X) * (box.Max.Y - box.Min.Y);
    EXPECT_LT(SignedArea(coast), 0.8 * boxArea);
    double perimeter = 0;
    for (size_t i = 0; i < coast.size(); ++i) {
        perimeter += Distance(coast[i], coast[(i + 1) % coast.size()]);
    }
    // A circle of area A has the perimeter 2 * sqrt(pi * A). A square reaches only about 1.13
    // times that, so the factor 1.3 calls for a clearly more irregular outline.
    EXPECT_GT(perimeter, 1.3 * 2 * std::sqrt(std::numbers::pi * SignedArea(coast)));
}

TEST_F(StartContinent, StartRegionHoldsTheTutorialBuildingsAndAnAffordableFirstRoad) {
    const int start = Map().Continent.StartRegion;
    EXPECT_EQ(Building(kTutorialResourceID).Region, start);
    EXPECT_EQ(Building(kTutorialResourceID).Type, BuildingType::Resource);
    EXPECT_EQ(Building(kTutorialFirstCityID).Region, start);
    EXPECT_EQ(Building(kTutorialSecondCityID).Region, start);
    const double first =
        Distance(At(Building(kTutorialResourceID)), At(Building(kTutorialFirstCityID)));
    EXPECT_GE(first, 1.5);
    EXPECT_LE(first, 2.5);  // 80 per unit at the start: at most the 200 of a new game
    // The tutorial's second road starts at the first small resource in the file: one of 790's.
    const auto small = Of(BuildingType::SmallResource);
    // Must stop the test here, since front() on an empty list is undefined.
    ASSERT_FALSE(small.empty());
    EXPECT_EQ(small.front()->ParentCity, kTutorialFirstCityID);
    const double second = Distance(At(*small.front()), At(Building(kTutorialSecondCityID)));
    EXPECT_GE(second, 1.5);
    EXPECT_LE(second, 2.5);
    // The camera goes first to the start area: the one holding the first road.
    EXPECT_TRUE(
        Contains(Ring(Region(start).Areas.front().Polygon), At(Building(kTutorialFirstCityID))));
}

TEST_F(StartContinent, EveryRoadBetweenBuildingsIsAtLeastOneAndAHalfUnits) {
    // Small resources are left out: they sit about 0.55 from their city and would fail the limit.
    std::vector<const BuildingRecord*> main = Of(BuildingType::City);
    const auto resources = Of(BuildingType::Resource);
    main.insert(main.end(), resources.begin(), resources.end());
    for (size_t i = 0; i < main.size(); ++i) {
        // Starting at i + 1 takes each pair once and never compares a building with itself.
        for (size_t j = i + 1; j < main.size(); ++j) {
            EXPECT_GE(Distance(At(*main[i]), At(*main[j])), 1.5)
                << main[i]->UniqueID << " and " << main[j]->UniqueID;
        }
    }
}

TEST_F(StartContinent, SmallResourcesSitCloseAroundTheirCityAndClearOfOthers) {
    for (const BuildingRecord* s : Of(BuildingType::SmallResource)) {
        for (const BuildingRecord& other : Map().Buildings) {
            // Comparing addresses works because Of returns pointers into this same list.
            if (&other == s) {
                continue;
            }
            const double d = Distance(At(*s), At(other));
            // There are three cases: the own city must be at 0.53 to 0.57, small resources of the
            // same city are skipped, and everything else must be at least 0.55 away.
            if (other.UniqueID == s->ParentCity) {
                EXPECT_NEAR(d, 0.55, 0.02) << s->UniqueID;
            } else if (other.ParentCity != s->ParentCity) {
                EXPECT_GE(d, 0.55) << s->UniqueID << " crowds " << other.UniqueID;
            }
        }
    }
}

TEST_F(StartContinent, EveryCityHasAResourceBuildingWithinSixUnitsNearby) {
    for (const BuildingRecord* city : Of(BuildingType::City)) {
        bool reachable = false;
        for (const BuildingRecord* r : Of(BuildingType::Resource)) {
            const double d = Distance(At(*city), At(*r));
            // One match is enough: a resource building in the city's own or a neighbouring region,
            // neither closer than 1.5 nor farther than 6 units.
            reachable = reachable || (Neighbours(city->Region, r->Region) && d >= 1.5 && d <= 6);
        }
        EXPECT_TRUE(reachable) << "city " << city->UniqueID;
    }
}

TEST_F(StartContinent, EveryTypeCanReachTheStartCitiesWithinTheFirstThreePurchases) {
    // Every order of up to three purchases, each a neighbour of what is owned; the first order
    // that reveals all three types, with a road of 1.5 to 6 units from it to a start city.
    const int start = Map().Continent.StartRegion;
    const auto startCities =
        std::vector<Vec2>{At(Building(kTutorialFirstCityID)), At(Building(kTutorialSecondCityID))};
    // Counts the distinct types, not the buildings: two Water buildings in range still count as
    // one.
    const auto typesReachable = [&](const std::set<int>& owned) {
        std::set<ResourceType> types;
        for (const BuildingRecord* r : Of(BuildingType::Resource)) {
            for (Vec2 c : startCities) {
                const double d = Distance(c, At(*r));
                // A building counts if either start city is in range, but only once its region is
                // owned.
                if (owned.contains(r->Region) && d >= 1.5 && d <= 6) {
                    types.insert(r->ResourceType);
                }
            }
        }
        return types.size();
    };
    size_t best = 0;
    // A std::function, because the lambda has to call itself by name. The set is passed by value,
    // so each branch of the search has its own.
    std::function<void(std::set<int>, int)> explore = [&](std::set<int> owned, int purchases) {
        // Scored before the limit is tested, so the regions owned after the third purchase count
        // as well.
        best = std::max(best, typesReachable(owned));
        if (purchases == 3) {
            return;
        }
        for (int id : std::set<int>(owned)) {
            for (int n : Region(id).NeighbourRegions) {
                if (!owned.contains(n)) {
                    // Works on a copy, so the next neighbour is tried from the same owned regions
                    // and not on top of this purchase.
                    auto next = owned;
                    next.insert(n);
                    explore(next, purchases + 1);
                }
            }
        }
    };
    explore({start}, 0);
    // The best result over all orders, so one good order of purchases is enough; not every order
    // has to reach all three types.
    EXPECT_EQ(best, 3u);
}

TEST_F(StartContinent, AreasThatShareABorderHaveDifferentColours) {
    // Areas share their border points exactly, so two areas with a common edge touch.
    std::map<std::pair<std::pair<float, float>, std::pair<float, float>>, std::vector<int>> owners;
    for (const RegionRecord& r : Map().Regions) {
        for (const AreaRecord& a : r.Areas) {
            EXPECT_GE(a.ColorPaletteNumber, 0);
            EXPECT_LT(a.ColorPaletteNumber, kAreaPaletteSize);
            for (size_t i = 0; i < a.Polygon.size(); ++i) {
                auto p = std::pair(a.Polygon[i][0], a.Polygon[i][1]);
                const auto& n = a.Polygon[(i + 1) % a.Polygon.size()];
                auto q = std::pair(n[0], n[1]);
                // Two areas walk a shared edge in opposite directions; sorting its ends gives both
                // the same key. minmax returns references, so p and q must be named variables that
                // live until the key is made.
                owners[std::minmax(p, q)].push_back(a.ColorPaletteNumber);
            }
        }
    }
    int shared = 0;
    for (const auto& [edge, colours] : owners) {
        // An edge with one owner is coast, or is divided differently by the area on its other
        // side. Only edges with exactly two owners are compared.
        if (colours.size() == 2) {
            ++shared;
            EXPECT_NE(colours[0], colours[1]);
        }
    }
    // Keeps the test from passing without comparing anything, as it would if no edges matched.
    EXPECT_GT(shared, 100);
}

TEST_F(StartContinent, CameraBoundsHoldTheLandAndTheFarthestZoomFits) {
    const auto& rect = Map().Continent.CameraBoundsRect;
    const Box land = BoundsOf(Ring(Map().Continent.Coastline));
    // Strict comparisons, so the bounds leave some sea visible on all four sides.
    EXPECT_LT(rect[0], land.Min.X);
    EXPECT_LT(rect[1], land.Min.Y);
    EXPECT_GT(rect[0] + rect[2], land.Max.X);
    EXPECT_GT(rect[1] + rect[3], land.Max.Y);
    const auto& zoom = Map().Continent.MinMaxZoomSize;
    EXPECT_LE(zoom[0], Map().Continent.DefaultZoom);
    EXPECT_GE(zoom[1], Map().Continent.DefaultZoom);
    // A portrait phone at the farthest zoom still sees only the bounds.
    EXPECT_LE(2 * zoom[1], rect[3]);
    // The zoom is half the height of the view, and the width follows from the 540 x 960 screen: a
    // zoom of 8 shows 16 units by 9.
    EXPECT_LE(2 * zoom[1] * 540.0 / 960.0, rect[2]);
}

TEST(MapGenerator, SameSeedGivesTheSameBytesAndAnotherSeedAnotherSoundMap) {
    const std::string a = MapFileToText(GenerateMap(13));
    // Generates the map a second time in the same process, so state left over from the first run
    // would show up as a difference.
    EXPECT_EQ(a, MapFileToText(GenerateMap(13)));
    const MapFile other = GenerateMap(14);
    EXPECT_NE(MapFileToText(other), a);
    MapRules rules;
    rules.PaletteSize = kAreaPaletteSize;
    // No file is read here; "seed 14" only takes the place of the file name in the messages.
    EXPECT_THAT(ValidateMap(other, "seed 14", rules), ElementsAre());
}

}  // namespace
