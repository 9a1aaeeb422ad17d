// Screen: the size of the drawing surface in pixels, as game code reads it.
#pragma once

namespace Engine {

// The window keeps this current (drawable pixels, so HiDPI screens report their real
// resolution); tests set it directly. Before any window exists it is a 540 x 960 phone.
class Screen {
public:
    static int Width();
    static int Height();
    // Drawable pixels per window point: 2 on a typical HiDPI screen, 1 elsewhere.
    static float PixelScale();
    static void Set(int width, int height, float pixelScale = 1.0f);
};

}  // namespace Engine
