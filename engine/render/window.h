// Window: the SDL window and 2D renderer, on screen or on SDL's offscreen driver, and screenshots.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "engine/render/color.h"
#include "engine/render/image.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Rect;

namespace Engine {

struct WindowOptions {
    int Width = 540;  // window points; HiDPI screens give more pixels
    int Height = 960;
    // Offscreen driver, software renderer, nothing on screen.
    bool Headless = false;
    std::string Title = "Veltra";
    // A GPU renderer for the 2-D layers (then VSync applies). Otherwise they are drawn on the
    // CPU into the window's own surface, as headless frames are: a software GL stack costs
    // far more for a picture that mostly stands still, and a surface can show just the parts
    // that changed (Present with rectangles).
    bool Accelerated = false;
    bool VSync = true;
};

class Window {
public:
    // Null with a message in `error` when no window can be made.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool Headless() const { return _headless; }
    // Drawable size in pixels, and pixels per window point.
    int PixelWidth() const { return _pixelWidth; }
    int PixelHeight() const { return _pixelHeight; }
    float PixelScale() const { return _pixelScale; }

    // Hidden or minimized: nobody sees what is drawn.
    bool Hidden() const;
    // Rereads the drawable size (after a resize) and publishes it to Screen.
    void RefreshSize();
    void Clear(Color color);
    void Present();
    // Shows only `rects` (device pixels, y down) of the drawn frame where the window's surface
    // allows it, else the whole frame; the rest of the screen must still show the last frame.
    void Present(std::span<const SDL_Rect> rects);
    // Present(rects) shows only those rectangles (a software renderer on a window surface).
    bool PresentsRectangles() const { return _surfacePresent; }
    // The frame drawn so far (call before Present).
    Image ReadPixels() const;
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr) const;

    SDL_Window* NativeWindow() const { return _window; }
    SDL_Renderer* NativeRenderer() const { return _renderer; }

private:
    Window() = default;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    bool _headless = false;
    bool _surfacePresent = false;
    int _pixelWidth = 0;
    int _pixelHeight = 0;
    float _pixelScale = 1.0f;
};

}  // namespace Engine
