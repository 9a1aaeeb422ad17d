// Damage tiles to rectangles.
#include "engine/render/detail/damage_region.h"

#include <algorithm>

namespace Engine::detail {

void DamageRegion::Reset(int width, int height) {
    _width = std::max(width, 0);
    _height = std::max(height, 0);
    // Rounds up so a partial tile covers the remainder: 100 pixels need 4 columns, the last only 4
    // pixels wide.
    _columns = (_width + kTile - 1) / kTile;
    _rows = (_height + kTile - 1) / kTile;
    _tiles.assign(static_cast<size_t>(_columns) * _rows, 0);
    _all = false;
    _count = 0;
}

void DamageRegion::Add(const PixelRect& rect) {
    // Clipping first keeps the tile indices below inside the grid.
    const PixelRect r = Intersection(rect, {0, 0, _width, _height});
    if (r.Empty() || _all) {
        return;
    }
    // X1 is exclusive, hence the minus one: a span of 32 to 64 touches column 1 only, since 63 /
    // 32 is 1.
    const int c1 = (r.X1 - 1) / kTile;
    const int r1 = (r.Y1 - 1) / kTile;
    for (int row = r.Y0 / kTile; row <= r1; ++row) {
        uint8_t* tile = &_tiles[static_cast<size_t>(row) * _columns];
        for (int column = r.X0 / kTile; column <= c1; ++column) {
            // Counts a tile only when first marked, so overlapping rectangles do not inflate the
            // share Whole judges.
            _count += tile[column] == 0 ? 1 : 0;
            tile[column] = 1;
        }
    }
}

// With 60 tiles the answer turns true at 40. A window without tiles also counts as whole, as 0 >=
// 0.
bool DamageRegion::Whole() const {
    // Past about two thirds, the passes over what is drawn cost more than the pixels saved.
    return _all || 3 * _count >= 2 * _columns * _rows;
}

// Rebuilds the member list on each call, so the next call overwrites what an earlier reference
// shows.
const std::vector<PixelRect>& DamageRegion::Rects() {
    _rects.clear();
    if (_all) {
        _rects.push_back({0, 0, _width, _height});
        return _rects;
    }
    _open.clear();  // the rectangles reaching the bottom of the row above
    for (int row = 0; row < _rows; ++row) {
        _next.clear();
        const uint8_t* tile = &_tiles[static_cast<size_t>(row) * _columns];
        const int y0 = row * kTile;
        const int y1 = std::min(y0 + kTile, _height);
        for (int column = 0; column < _columns;) {
            if (tile[column] == 0) {
                ++column;
                continue;
            }
            int end = column;
            while (end < _columns && tile[end] != 0) {
                ++end;
            }
            const int x0 = column * kTile;
            const int x1 = std::min(end * kTile, _width);
            // Open rectangles are kept as indices because _rects may reallocate as it grows. Only
            // an exact match of both sides extends one; a wider or narrower run starts a new
            // rectangle.
            const auto same = std::find_if(_open.begin(), _open.end(), [&](size_t i) {
                return _rects[i].X0 == x0 && _rects[i].X1 == x1;
            });
            if (same != _open.end()) {
                // Columns 1 and 2 marked in rows 0 and 1 end up as one rectangle, 32, 0 to 96, 64.
                _rects[*same].Y1 = y1;
                _next.push_back(*same);
            } else {
                _next.push_back(_rects.size());
                _rects.push_back({x0, y0, x1, y1});
            }
            column = end;
        }
        // Only runs seen in this row stay open, so a gap of one row ends a rectangle.
        _open.swap(_next);
    }
    return _rects;
}

namespace {
bool Meets(const PixelRect& a, const PixelRect& b) {
    return !Intersection(a, b).Empty();
}
bool Holds(const PixelRect& outer, const PixelRect& inner) {
    return inner.X0 >= outer.X0 && inner.Y0 >= outer.Y0 && inner.X1 <= outer.X1 &&
           inner.Y1 <= outer.Y1;
}
PixelRect Union(const PixelRect& a, const PixelRect& b) {
    return {std::min(a.X0, b.X0), std::min(a.Y0, b.Y0), std::max(a.X1, b.X1), std::max(a.Y1, b.Y1)};
}
}  // namespace

bool DamageRegion::SmallerThanWhole(const std::vector<PixelRect>& parts, int width, int height) {
    int64_t area = 0;
    for (const PixelRect& part : parts) {
        // Overlaps count twice, matching the cost of drawing each part whole; 64 bits keep the
        // products from overflowing.
        area += int64_t{part.Width()} * part.Height();
    }
    return 3 * area < 2 * int64_t{width} * height;
}

bool DamageRegion::Hold(std::vector<PixelRect>& parts, const PixelRect& bounds) {
    if (bounds.Empty()) {
        return false;
    }
    bool meets = false;
    for (const PixelRect& part : parts) {
        if (Holds(part, bounds)) {
            return false;
        }
        meets = meets || Meets(part, bounds);
    }
    if (!meets) {
        return false;
    }
    // Grow the bounds over every part they meet until they meet no other.
    PixelRect joined = bounds;
    // Another pass is needed because growth can reach a part already skipped: bounds 0 to 10 miss
    // a part at 20 to 30, join one at 5 to 25, and then meet the first.
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < parts.size();) {
            if (Meets(parts[i], joined)) {
                joined = Union(joined, parts[i]);
                // Filling the gap with the last part loses the order, and i stays put so the part
                // moved in is tested too.
                parts[i] = parts.back();
                parts.pop_back();
                grew = true;
            } else {
                ++i;
            }
        }
    }
    parts.push_back(joined);
    return true;
}

}  // namespace Engine::detail
