// Window on SDL2.
#include "engine/render/window.h"

#include <SDL.h>

#include "engine/render/detail/sdl_video.h"
#include "engine/render/screen.h"

namespace Engine {

// Opens an SDL window with a 2-D renderer, shows finished frames whole or in parts, and reads them
// back as images. Open makes the window, tries renderers in order of preference and records in
// `_surfacePresent` whether partial presenting is possible; Present with rectangles branches on
// that flag. RefreshSize caches the drawable size and passes it to Screen, and ReadPixels sizes
// its image from that cache, so RefreshSize must follow a resize. A frame runs Clear, drawing, any
// ReadPixels or SaveScreenshot, then Present.
std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    if (!detail::AcquireSdlVideo(options.Headless, error)) {
        return nullptr;
    }
    // Created only once SDL video is held, because the destructor releases it on every later
    // return.
    std::unique_ptr<Window> window(new Window());
    window->_headless = options.Headless;
    const Uint32 flags =
        SDL_WINDOW_ALLOW_HIGHDPI | (options.Headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE);
    window->_window =
        SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.Width, options.Height, flags);
    if (window->_window == nullptr) {
        // The message is copied before the return, since the destructor's own SDL calls may
        // replace SDL's error text.
        if (error != nullptr) {
            *error = SDL_GetError();
        }
        return nullptr;  // the destructor releases SDL
    }
    if (!options.Headless && !options.Accelerated) {
        // The surface in plain memory: accelerating it would draw it through a GL renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window->_renderer = SDL_CreateRenderer(window->_window, -1, SDL_RENDERER_SOFTWARE);
        window->_surfacePresent = window->_renderer != nullptr;
    }
    // Also reached when the plain-memory surface renderer could not be made; `_surfacePresent` is
    // then still false.
    if (!options.Headless && window->_renderer == nullptr) {
        window->_renderer =
            SDL_CreateRenderer(window->_window, -1,
                               SDL_RENDERER_ACCELERATED |
                                   (options.VSync ? Uint32{SDL_RENDERER_PRESENTVSYNC} : Uint32{0}));
    }
    // The headless path, and the last resort for windows on screen. Presents from here show the
    // whole frame.
    if (window->_renderer == nullptr) {
        window->_renderer = SDL_CreateRenderer(window->_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (window->_renderer == nullptr) {
        if (error != nullptr) {
            *error = SDL_GetError();
        }
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(window->_renderer, SDL_BLENDMODE_BLEND);
    window->RefreshSize();
    return window;
}

Window::~Window() {
    if (_renderer != nullptr) {
        // The renderer draws into the window, so it goes first. Either may be null after a failed
        // Open.
        SDL_DestroyRenderer(_renderer);
    }
    if (_window != nullptr) {
        SDL_DestroyWindow(_window);
    }
    detail::ReleaseSdlVideo();
}

bool Window::Hidden() const {
    return (SDL_GetWindowFlags(_window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

void Window::RefreshSize() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(_renderer, &pw, &ph);
    SDL_GetWindowSize(_window, &ww, &wh);
    _pixelWidth = pw;
    _pixelHeight = ph;
    // For example, 1080 pixels across 540 points give 2; a width of zero falls back to 1 instead
    // of dividing by it.
    _pixelScale = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    Screen::Set(pw, ph, _pixelScale);
}

void Window::Clear(Color color) {
    // Null means the whole target, so a viewport or clip left by earlier drawing does not limit
    // the new frame.
    SDL_RenderSetViewport(_renderer, nullptr);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawColor(_renderer, Color::ToByte(color.r), Color::ToByte(color.g),
                           Color::ToByte(color.b), 255);
    SDL_RenderClear(_renderer);
}

void Window::Present() {
    SDL_RenderPresent(_renderer);
}

void Window::Present(std::span<const SDL_Rect> rects) {
    if (!_surfacePresent) {
        SDL_RenderPresent(_renderer);
        return;
    }
    // The renderer draws straight into the window's surface: finish its queue, then show
    // those parts of the surface.
    SDL_RenderFlush(_renderer);
    // With no rectangles the queue is still flushed, but the screen is left alone.
    if (!rects.empty()) {
        SDL_UpdateWindowSurfaceRects(_window, rects.data(), static_cast<int>(rects.size()));
    }
}

Image Window::ReadPixels() const {
    Image image(_pixelWidth, _pixelHeight);
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.Data(),
                             _pixelWidth * 4) != 0) {
        // An empty image is the failure signal that SaveScreenshot tests for.
        return {};
    }
    // The back buffer has no meaningful alpha; a screenshot is opaque.
    for (int row = 0; row < image.Height(); ++row) {
        for (int x = 0; x < image.Width(); ++x) {
            image.At(x, row).a = 255;
        }
    }
    return image;
}

bool Window::SaveScreenshot(const std::string& path, std::string* error) const {
    const Image image = ReadPixels();
    if (image.Empty()) {
        if (error != nullptr) {
            *error = std::string("cannot read the frame: ") + SDL_GetError();
        }
        return false;
    }
    return image.SavePng(path, error);
}

}  // namespace Engine
