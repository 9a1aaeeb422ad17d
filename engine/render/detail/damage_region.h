// The parts of the window a frame changes, as a grid of tiles, read back as few rectangles.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/detail/pixel_painter.h"

namespace Engine::detail {

class DamageRegion {
public:
    // Tiles this size keep the list of rectangles short; what they add is redrawn unchanged.
    static constexpr int kTile = 32;

    // Nothing damaged, over a window of that size (device pixels).
    void Reset(int width, int height);
    void AddAll() { _all = true; }
    // Clipped to the window; an empty rectangle adds nothing.
    void Add(const PixelRect& rect);

    bool Empty() const { return !_all && _count == 0; }
    // Everything damaged, or so much of it that a whole frame costs less than its parts.
    bool Whole() const;
    // The damaged tiles as disjoint rectangles (clipped to the window): runs of tiles along
    // each row, a run joined to the one above when both span the same columns.
    const std::vector<PixelRect>& Rects();

    // Makes one of `parts` hold all of `bounds` if any part meets it, joining it with every
    // part it then meets (parts may overlap: each is drawn whole again). A scaled copy cut by
    // a clip samples its picture differently from one drawn whole, so it must never be cut.
    // True if the parts changed.
    static bool Hold(std::vector<PixelRect>& parts, const PixelRect& bounds);
    // The parts cover less than would make a whole frame the cheaper (as Whole judges).
    static bool SmallerThanWhole(const std::vector<PixelRect>& parts, int width, int height);

private:
    int _width = 0;
    int _height = 0;
    int _columns = 0;
    int _rows = 0;
    bool _all = false;
    int _count = 0;  // damaged tiles
    std::vector<uint8_t> _tiles;
    std::vector<PixelRect> _rects;
    std::vector<size_t> _open;
    std::vector<size_t> _next;
};

}  // namespace Engine::detail
