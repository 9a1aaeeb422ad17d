// Screen size state.
#include "engine/render/screen.h"

#include <algorithm>

namespace Engine {
namespace {
// Holds the surface size and pixel scale that Screen hands out; these values stand until Set is
// called.
int g_width = 540;
int g_height = 960;
float g_pixelScale = 1.0f;
}  // namespace

int Screen::Width() {
    return g_width;
}
int Screen::Height() {
    return g_height;
}
float Screen::PixelScale() {
    return g_pixelScale;
}

void Screen::Set(int width, int height, float pixelScale) {
    // Sizes stay at least 1, and a scale that is not positive becomes 1.
    g_width = std::max(width, 1);
    g_height = std::max(height, 1);
    g_pixelScale = pixelScale > 0.0f ? pixelScale : 1.0f;
}

}  // namespace Engine
