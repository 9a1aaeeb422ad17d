// Image storage and its PNG files through SDL_image.
#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace Engine {

// Pixels sit in one vector, row after row without gaps. Saving wraps that memory in an SDL
// surface, while loading converts the decoded file to RGBA32 and copies it in. Both report failure
// through the return value and, if given, the error string.
Image::Image(int width, int height, Rgba8 fill)
    : _width(width), _height(height), _pixels(static_cast<size_t>(width) * height, fill) {}

bool Image::SavePng(const std::string& path, std::string* error) const {
    if (Empty()) {
        if (error != nullptr) {
            *error = "the image is empty";
        }
        return false;
    }
    // The surface borrows our pixels; RGBA32 is R,G,B,A in memory order on every platform.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Rgba8*>(_pixels.data()), _width, _height, 32,
                                           _width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        if (error != nullptr) {
            *error = SDL_GetError();
        }
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok && error != nullptr) {
        *error = IMG_GetError();
    }
    // Frees just the surface; the pixels it was created from still belong to the vector.
    SDL_FreeSurface(surface);
    return ok;
}

std::optional<Image> Image::LoadPng(const std::string& path, std::string* error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        if (error != nullptr) {
            *error = IMG_GetError();
        }
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Released before the result is checked, so a failed conversion does not leak it.
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        if (error != nullptr) {
            *error = SDL_GetError();
        }
        return std::nullopt;
    }
    Image image(rgba->w, rgba->h);
    // Copied row by row because the surface's pitch may be larger than the width times 4, while
    // our rows are packed.
    for (int row = 0; row < rgba->h; ++row) {
        std::memcpy(&image.At(0, row),
                    static_cast<const uint8_t*>(rgba->pixels) + row * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace Engine
