// The borders between regions of a map, traced from the areas' shared edges into lines.
#pragma once

#include <vector>

#include "game/world/map_file.h"
#include "game/world/polygon.h"

namespace Veltra::World {

struct BorderLine {
    std::vector<Vec2> Points;
    bool Closed = false;  // a ring: the last point joins the first
};

// Every stretch of border between two different regions, once: an edge two areas of different
// regions share, point for point, is a border; one shared inside a region, or a coast edge, is
// not. Lines run from a coast point or a point where three or more regions meet to the next
// such point; a region inside another gives a ring. Points closer than `tolerance` to the line
// without them are dropped. Lines come in the order of the map's regions and areas.
std::vector<BorderLine> TraceRegionBorders(const MapFile& map, double tolerance = 0.0);

}  // namespace Veltra::World
