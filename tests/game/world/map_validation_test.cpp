// The map checker: a small sound map, then one fault at a time and the message it must give.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#include "engine/storage/assets.h"
#include "game/world/map_file.h"
#include "game/world/map_validation.h"

namespace {

using namespace Veltra::World;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Veltra::Components::BuildingType;
using Veltra::Components::ResourceType;

// Corners run counter-clockwise from the lower left, the direction the checker demands of area
// polygons.
MapPolygon Rectangle(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// The defaults suit a city: no resource type and no parent. Small resources must pass the ID of
// their city as parent.
BuildingRecord Building(int id, BuildingType type, int region, float x, float y,
                        ResourceType resource = ResourceType::Empty, int parent = -1) {
    BuildingRecord b;
    b.UniqueID = id;
    b.Type = type;
    b.Region = region;
    b.ResourceType = resource;
    b.Position = {x, y};
    b.ParentCity = parent;
    return b;
}

// Adds a city with the three small resources the checker requires. They take the next three IDs,
// which must be free: city 830 brings 831, 832 and 833. They stand half a unit below the city, so
// one at (1, 1) gets them at (0.5, 0.5), (1, 0.5) and (1.5, 0.5).
void AddCity(MapFile& map, int id, int region, float x, float y) {
    map.Buildings.push_back(Building(id, BuildingType::City, region, x, y));
    for (int i = 1; i <= 3; ++i) {
        map.Buildings.push_back(Building(id + i, BuildingType::SmallResource, region,
                                         x - 0.5f + 0.5f * static_cast<float>(i - 1), y - 0.5f,
                                         ResourceType::Empty, id));
    }
}

// Three regions in a row on a 12 x 4 coastline: 1 (the start) - 2 - 3. Region 1 is split into
// two areas and holds the tutorial's buildings; region 2 the water and food; region 3 nothing.
MapFile SoundMap() {
    MapFile map;
    map.Continent.UniqueID = 1;
    map.Continent.Name = "Test";
    map.Continent.MinMaxZoomSize = {2, 8};
    map.Continent.DefaultZoom = 5;
    // Given as x, y, width and height: it spans -1 to 13 by -1 to 5, one unit more than the coast
    // on each side.
    map.Continent.CameraBoundsRect = {-1, -1, 14, 6};
    map.Continent.StartRegion = 1;
    map.Continent.Coastline = {{0, 0}, {4, 0}, {8, 0}, {12, 0}, {12, 4}, {8, 4}, {4, 4}, {0, 4}};
    RegionRecord start{
        1, "Start", {2}, {{0, Rectangle(0, 0, 4, 2)}, {1, Rectangle(0, 2, 4, 4)}}, {2, 2.5f}};
    // Neighbour lists must agree in both directions: 2 lists 1 and 3, and each of those lists 2.
    RegionRecord middle{2, "Middle", {1, 3}, {{2, Rectangle(4, 0, 8, 4)}}, {6, 2}};
    RegionRecord far{3, "Far", {2}, {{0, Rectangle(8, 0, 12, 4)}}, {10, 2}};
    map.Regions = {start, middle, far};
    // The order of the buildings matters to the case without an ID, which names its building by
    // index: two cities of four records each, the tutorial resource and the water building come
    // before the food building, at index 10.
    AddCity(map, kTutorialFirstCityID, 1, 1, 1);
    // Two units from the first city at (1, 1). At 80 per unit the first road costs 160, within the
    // start money of 200.
    map.Buildings.push_back(
        Building(kTutorialResourceID, BuildingType::Resource, 1, 3, 1, ResourceType::Electricity));
    AddCity(map, kTutorialSecondCityID, 1, 1, 3.2f);
    map.Buildings.push_back(Building(1010, BuildingType::Resource, 2, 5, 1, ResourceType::Water));
    // The only Food building, as 1010 is the only one for Water. Losing either, or its ID, brings
    // a message about the missing type.
    map.Buildings.push_back(Building(1020, BuildingType::Resource, 2, 7, 3, ResourceType::Food));
    return map;
}

// Returns the first region with this ID. There is no check for a miss, so the ID must be on the
// map.
RegionRecord& Region(MapFile& map, int id) {
    return *std::find_if(map.Regions.begin(), map.Regions.end(),
                         [id](const RegionRecord& r) { return r.UniqueID == id; });
}
BuildingRecord& BuildingOf(MapFile& map, int id) {
    return *std::find_if(map.Buildings.begin(), map.Buildings.end(),
                         [id](const BuildingRecord& b) { return b.UniqueID == id; });
}
// Removes each building with this ID and does nothing if there is none. The small resources of a
// removed city stay behind.
void RemoveBuilding(MapFile& map, int id) {
    std::erase_if(map.Buildings, [id](const BuildingRecord& b) { return b.UniqueID == id; });
}

TEST(MapValidation, SoundMapHasNoProblems) {
    MapRules rules;
    // Three colours allow palette numbers 0 to 2, all of which the sound map uses.
    rules.PaletteSize = 3;
    EXPECT_THAT(ValidateMap(SoundMap(), "maps/test.json", rules), ElementsAre());
}

// Each fault gives exactly the messages listed, each naming the file and the object at fault.
struct Fault {
    const char* Name;
    // Gets a fresh sound map for each case, so faults do not add up.
    std::function<void(MapFile&)> Break;
    // Written without the file prefix, which the test adds, and in the order in which the checker
    // reports them.
    std::vector<std::string> Messages;
};
// In failure messages, the case by name in place of its bytes.
void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.Name;
}

class MapValidationFault : public ::testing::TestWithParam<Fault> {};

TEST_P(MapValidationFault, GivesItsMessages) {
    MapFile map = SoundMap();
    GetParam().Break(map);
    MapRules rules;
    rules.PaletteSize = 3;
    std::vector<std::string> expected;
    for (const std::string& message : GetParam().Messages) {
        expected.push_back("maps/test.json: " + message);
    }
    // Compares the whole list, so a surplus message or a changed order fails as well. A new check
    // in ValidateMap that also fires on one of these maps needs its message added to that case.
    EXPECT_EQ(ValidateMap(map, "maps/test.json", rules), expected);
}

// Each case should break as little else as possible, and where one fault leads to another, both
// messages are listed. In AreaGap, region 3 ends at 11.5 instead of 12, which leaves 0.5 x 4 = 2
// of the 48 square units uncovered, hence 46.
const Fault kFaults[] = {
    {"UnknownNeighbour",
     [](MapFile& m) { Region(m, 3).NeighbourRegions.push_back(99); },
     {"region 3: neighbour 99 is not a region of the map"}},
    {"OneWayNeighbour",
     [](MapFile& m) { Region(m, 3).NeighbourRegions.push_back(1); },
     {"region 3: lists neighbour 1, which does not list it back"}},
    {"NeighbourTwice",
     [](MapFile& m) { Region(m, 3).NeighbourRegions.push_back(2); },
     {"region 3: lists neighbour 2 twice"}},
    {"DuplicateBuildingID",
     [](MapFile& m) { BuildingOf(m, 1020).UniqueID = 1010; },
     {"building 1010 (resource building): UniqueID is used by another building too"}},
    {"BuildingOutsideEveryArea",
     [](MapFile& m) {
         BuildingOf(m, 1010).Position = {20, 2};
     },
     {"building 1010 (resource building): Position (20, 2) lies outside every area"}},
    {"BuildingInAnotherRegion",
     [](MapFile& m) {
         // Inside region 3 while the record still says region 2, unlike the case before, where the
         // point is off the map.
         BuildingOf(m, 1010).Position = {10, 2};
     },
     {"building 1010 (resource building): Position (10, 2) lies in region 3, not in its region 2"}},
    {"BuildingOfUnknownRegion",
     [](MapFile& m) { BuildingOf(m, 1010).Region = 7; },
     {"building 1010 (resource building): Region 7 is not a region of the map"}},
    {"MissingStartRegion",
     [](MapFile& m) { m.Continent.StartRegion = 9; },
     {"continent: StartRegion 9 is not a region of the map"}},
    {"CityWithTwoSmallResources",
     [](MapFile& m) { RemoveBuilding(m, 833); },
     {"building 830 (city): has 2 small resources, needs 3"}},
    {"SmallResourceOfAResourceBuilding",
     [](MapFile& m) { BuildingOf(m, 833).ParentCity = 800; },
     {"building 833 (small resource): ParentCity 800 is not a city of the map",
      "building 830 (city): has 2 small resources, needs 3"}},
    {"ResourceBuildingWithoutType",
     [](MapFile& m) { m.Buildings.push_back(Building(1030, BuildingType::Resource, 2, 5, 3)); },
     {"building 1030 (resource building): ResourceType 3 is not Electricity (0), Water (1) or "
      "Food (2)"}},
    {"CityWithType",
     [](MapFile& m) { BuildingOf(m, 790).ResourceType = ResourceType::Water; },
     {"building 790 (city): has a ResourceType; only resource buildings produce one"}},
    {"MissingResourceType",
     [](MapFile& m) { RemoveBuilding(m, 1020); },
     {"map: has no resource building of type Food"}},
    {"BuildingWithoutID",
     [](MapFile& m) { BuildingOf(m, 1020).UniqueID = -1; },
     {"building at index 10: has no UniqueID", "map: has no resource building of type Food"}},
    {"AreaGap",
     [](MapFile& m) { Region(m, 3).Areas[0].Polygon = Rectangle(8, 0, 11.5f, 4); },
     {"map: the areas cover 46 of the coastline's 48 square units: they leave gaps"}},
    {"AreaOverlap",
     [](MapFile& m) { Region(m, 3).Areas[0].Polygon = Rectangle(7.5f, 0, 12, 4); },
     {"region 2, area 0: overlaps region 3, area 0"}},
    {"AreaBeyondCoast",
     [](MapFile& m) { Region(m, 3).Areas[0].Polygon = Rectangle(8, 0, 13, 4); },
     {"region 3, area 0: reaches beyond the coastline"}},
    {"ClockwiseArea",
     [](MapFile& m) {
         auto& polygon = Region(m, 3).Areas[0].Polygon;
         // The same 4 x 4 square walked the other way round, so its signed area is -16. The land
         // covered does not change, and no gap is reported.
         std::reverse(polygon.begin(), polygon.end());
     },
     {"region 3, area 0: polygon is not counter-clockwise (its signed area is -16)"}},
    {"SelfCrossingArea",
     [](MapFile& m) {
         // The edge from point 3, (8, 4) to (10, -1), passes y = 0 at x = 9.6 and so cuts the
         // bottom edge, which starts at point 0.
         Region(m, 3).Areas[0].Polygon = {{8, 0}, {12, 0}, {12, 4}, {8, 4}, {10, -1}};
     },
     {"region 3, area 0: polygon crosses itself: edges from point 0 and from point 3 meet"}},
    {"CoastPointWithOneNumber",
     [](MapFile& m) { m.Continent.Coastline[2] = {8}; },
     {"continent coastline: polygon point 2 must be two finite numbers [x, y]"}},
    {"PaletteIndexTooLarge",
     [](MapFile& m) { Region(m, 3).Areas[0].ColorPaletteNumber = 3; },
     {"region 3, area 0: ColorPaletteNumber 3 is not an index of the area palette"}},
    {"LockOutsideRegion",
     [](MapFile& m) {
         // A point in the middle of region 2: on the map, but not in an area of the region it
         // locks.
         Region(m, 3).LockPosition = {6, 2};
     },
     {"region 3: LockPosition (6, 2) lies outside its areas"}},
    {"MissingTutorialCity",
     [](MapFile& m) {
         // The city goes together with its small resources. Left behind, they would each add a
         // message about a parent that is not a city of the map.
         for (int id : {830, 831, 832, 833}) {
             RemoveBuilding(m, id);
         }
     },
     {"building 830: is missing; the tutorial needs a city 830 in the start region"}},
    {"TutorialBuildingOutsideStart",
     [](MapFile& m) {
         BuildingOf(m, 800).Region = 2;
         // The position moves along with the region. Otherwise the building would also be reported
         // as lying in a region other than its own.
         BuildingOf(m, 800).Position = {6, 1};
     },
     {"building 800: must be a resource building in the start region 1 for the tutorial"}},
    {"FirstRoadTooExpensive",
     [](MapFile& m) {
         // From the city at (1, 1) this is 2.6 units, and 2.6 x 80 = 208. The point is still
         // inside region 1, which ends at x = 4, so the price is the sole complaint.
         BuildingOf(m, 800).Position = {3.6f, 1};
     },
     {"building 800: the first road to 790 is 2.6 units long and costs 208, more than the start "
      "money 200"}},
    {"DefaultZoomOutsideLimits",
     [](MapFile& m) { m.Continent.DefaultZoom = 9; },
     {"continent: DefaultZoom 9 lies outside MinMaxZoomSize"}},
    {"CameraBoundsWithoutSize",
     [](MapFile& m) {
         m.Continent.CameraBoundsRect = {0, 0, 0, 4};
     },
     {"continent: CameraBoundsRect must be [x, y, width, height] with a positive size"}},
    {"UnknownFormat",
     [](MapFile& m) { m.FormatVersion = 2; },
     {"map: format version 2 is not the supported version 1"}},
};

INSTANTIATE_TEST_SUITE_P(Faults, MapValidationFault, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& fault) {
                             // The case name becomes part of the test's name, so it must be unique
                             // and made of letters, digits or underscores.
                             return std::string(fault.param.Name);
                         });

TEST(MapValidation, DisconnectedRegionIsNamedWithTheStart) {
    MapFile map = SoundMap();
    // The link between 2 and 3 is cut on both sides; cutting one side would be reported as a
    // one-way neighbour instead.
    Region(map, 2).NeighbourRegions = {1};
    Region(map, 3).NeighbourRegions = {};
    EXPECT_THAT(ValidateMap(map, "maps/test.json"),
                ElementsAre("maps/test.json: region 3: cannot be reached from the start region 1 "
                            "through neighbours"));
}

TEST(MapValidation, RegionWithoutAreasAlsoLeavesItsLockAndLandUncovered) {
    MapFile map = SoundMap();
    Region(map, 3).Areas.clear();
    const auto errors = ValidateMap(map, "maps/test.json");
    // One fault with three consequences, looked for one by one, so their order does not matter
    // here.
    EXPECT_THAT(errors, Contains("maps/test.json: region 3: has no areas"));
    EXPECT_THAT(errors, Contains(HasSubstr("region 3: LockPosition (10, 2) lies outside")));
    EXPECT_THAT(errors, Contains(HasSubstr("leave gaps")));
}

TEST(MapValidation, DuplicateRegionIDIsReported) {
    MapFile map = SoundMap();
    Region(map, 3).UniqueID = 2;
    // Contains, because other messages may come with this one: region 2 still lists neighbour 3,
    // an ID that is now gone.
    EXPECT_THAT(ValidateMap(map, "maps/test.json"),
                Contains("maps/test.json: region 2: UniqueID is used by another region too"));
}

TEST(MapValidation, TouchingAreasThatShareOnlyPartOfAnEdgeDoNotOverlap) {
    // A vertex of one area on the middle of another's edge is a T-junction, not an overlap.
    MapFile map = SoundMap();
    // The same rectangle with an extra point at (4, 1), which falls inside region 2's left edge
    // from (4, 0) to (4, 4). The covered land is unchanged, so there is no gap either.
    Region(map, 1).Areas[0].Polygon = {{0, 0}, {4, 0}, {4, 1}, {4, 2}, {0, 2}};
    EXPECT_THAT(ValidateMap(map, "maps/test.json"), ElementsAre());
}

TEST(MapValidation, CheaperEconomyAcceptsALongerFirstRoad) {
    MapFile map = SoundMap();
    BuildingOf(map, 800).Position = {3.6f, 1};
    MapRules rules;
    // The road still costs 208, as in FirstRoadTooExpensive, but now stays below the start money.
    rules.StartMoney = 300;
    EXPECT_THAT(ValidateMap(map, "maps/test.json", rules), ElementsAre());
}

class MapFileIO : public ::testing::Test {
protected:
    // Removing a file that does not exist is no error, which the test that writes none relies on.
    void TearDown() override { std::filesystem::remove(_path); }
    std::filesystem::path Write(const std::string& text) {
        // Binary mode keeps line ends as they are, and the temporary stream is closed before the
        // path is handed out for reading.
        std::ofstream(_path, std::ios::binary) << text;
        return _path;
    }
    // The process ID keeps test processes that run at the same time from sharing a file.
    std::filesystem::path _path = std::filesystem::temp_directory_path() /
                                  ("veltra_map_io_" + std::to_string(::getpid()) + ".json");
};

TEST_F(MapFileIO, TextReadsBackToTheSameMap) {
    const std::string text = MapFileToText(SoundMap());
    const auto map = LoadMapFile(Write(text));
    // Comparing texts spares a comparison member by member. A member that both writer and reader
    // skip would not show here; validating the loaded map catches that for the members it checks.
    EXPECT_EQ(MapFileToText(*map), text);
    EXPECT_THAT(ValidateMap(*map, "maps/test.json"), ElementsAre());
    // Points stay on one line each, members one per line.
    EXPECT_THAT(text, HasSubstr("\"Position\": [1.0,1.0]"));
}

TEST_F(MapFileIO, WrongMemberTypeNamesFileAndMember) {
    const auto path =
        Write(R"({"Regions": [{"UniqueID": 1, "Areas": [{"Polygon": [[0, "x"]]}]}]})");
    // A try block and not EXPECT_THROW, since the message is examined too. FAIL covers the case
    // where nothing is thrown.
    try {
        LoadMapFile(path);
        FAIL() << "no error";
    } catch (const Engine::AssetError& e) {
        EXPECT_THAT(e.what(), HasSubstr(path.string()));
        // The path counts from 0: the text "x" stands where the second number of the first point
        // belongs.
        EXPECT_THAT(e.what(), HasSubstr("Regions[0].Areas[0].Polygon[0][1]"));
    }
}

TEST_F(MapFileIO, MissingFileIsAnAssetError) {
    // Nothing has called Write in this test, so there is no file at the path.
    EXPECT_THROW(LoadMapFile(_path), Engine::AssetError);
}

}  // namespace
