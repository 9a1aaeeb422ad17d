// The continent map file: plain records of the continent, its regions with their areas, and its
// buildings, as read from and written to assets/maps/*.json.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/storage/json_fields.h"
#include "game/components/enums.h"

namespace Veltra::World {

// A point of the map plane in world units, written [x, y].
using MapPoint = std::vector<float>;
// A closed ring of points, counter-clockwise, the first point not repeated at the end.
using MapPolygon = std::vector<MapPoint>;

inline constexpr int32_t kMapFormatVersion = 1;

struct ContinentRecord {
    int32_t UniqueID = -1;
    std::string Name;
    MapPoint MinMaxZoomSize;              // [smallest, largest] orthographic camera size
    float DefaultZoom = 5;                // camera size when the camera flies to the continent
    std::vector<float> CameraBoundsRect;  // [x, y, width, height], x and y the lower left corner
    int32_t StartRegion = -1;             // UniqueID of the region a new game starts with
    MapPolygon Coastline;                 // the land; the areas of all regions tile it

    static constexpr auto JsonFields() {
        using Engine::Json::Field;
        using R = ContinentRecord;
        return std::make_tuple(
            Field("UniqueID", &R::UniqueID), Field("Name", &R::Name),
            Field("MinMaxZoomSize", &R::MinMaxZoomSize), Field("DefaultZoom", &R::DefaultZoom),
            Field("CameraBoundsRect", &R::CameraBoundsRect), Field("StartRegion", &R::StartRegion),
            Field("Coastline", &R::Coastline));
    }
};

struct AreaRecord {
    int32_t ColorPaletteNumber = 0;  // index into the core configuration's map area colours
    MapPolygon Polygon;

    static constexpr auto JsonFields() {
        using Engine::Json::Field;
        return std::make_tuple(Field("ColorPaletteNumber", &AreaRecord::ColorPaletteNumber),
                               Field("Polygon", &AreaRecord::Polygon));
    }
};

struct RegionRecord {
    int32_t UniqueID = -1;
    std::string Name;
    std::vector<int32_t> NeighbourRegions;  // UniqueIDs; the relation goes both ways
    std::vector<AreaRecord> Areas;          // the first area of the start region is the start area
    MapPoint LockPosition;  // where the padlock, price and unlock button stand; inside an area

    static constexpr auto JsonFields() {
        using Engine::Json::Field;
        using R = RegionRecord;
        return std::make_tuple(Field("UniqueID", &R::UniqueID), Field("Name", &R::Name),
                               Field("NeighbourRegions", &R::NeighbourRegions),
                               Field("Areas", &R::Areas), Field("LockPosition", &R::LockPosition));
    }
};

struct BuildingRecord {
    int32_t UniqueID = -1;
    Components::BuildingType Type = Components::BuildingType::City;
    int32_t Region = -1;  // UniqueID of the region the building belongs to
    // What a resource building produces; Empty for the other kinds.
    Components::ResourceType ResourceType = Components::ResourceType::Empty;
    MapPoint Position;
    int32_t ParentCity = -1;  // a small resource's city; -1 for the other kinds
    int32_t ColorNumber = 0;  // a city's picture set in the core configuration; 0 otherwise

    static constexpr auto JsonFields() {
        using Engine::Json::Field;
        using R = BuildingRecord;
        return std::make_tuple(Field("UniqueID", &R::UniqueID), Field("Type", &R::Type),
                               Field("Region", &R::Region), Field("ResourceType", &R::ResourceType),
                               Field("Position", &R::Position), Field("ParentCity", &R::ParentCity),
                               Field("ColorNumber", &R::ColorNumber));
    }
};

struct MapFile {
    int32_t FormatVersion = kMapFormatVersion;
    ContinentRecord Continent;
    std::vector<RegionRecord> Regions;
    std::vector<BuildingRecord> Buildings;

    static constexpr auto JsonFields() {
        using Engine::Json::Field;
        return std::make_tuple(Field("FormatVersion", &MapFile::FormatVersion),
                               Field("Continent", &MapFile::Continent),
                               Field("Regions", &MapFile::Regions),
                               Field("Buildings", &MapFile::Buildings));
    }
};

// Reads a map file; a missing file or a member of the wrong type throws Engine::AssetError
// naming the file and the member. The content is not checked here: see ValidateMap.
std::shared_ptr<MapFile> LoadMapFile(const std::filesystem::path& path);

// The canonical text of a map: one member per line, points and short number lists kept on one
// line, so that a committed map stays readable and its diffs small.
std::string MapFileToText(const MapFile& map);

}  // namespace Veltra::World
