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
// not. Lines run between coast points and points where three or more regions meet, going on
// through such a point along the border that turns least (by under about 70 degrees), so that
// one line ends there rather than three; a region inside another gives a ring. Points closer
// than `tolerance` to the line without them are dropped. The order follows the map file.
std::vector<BorderLine> TraceRegionBorders(const MapFile& map, double tolerance = 0.0);

}  // namespace Veltra::World
