// Image: an RGBA picture in memory (straight alpha), top row first, with PNG reading and writing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/color.h"

namespace Engine {

struct Rgba8 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

class Image {
public:
    Image() = default;
    Image(int width, int height, Rgba8 fill = {});

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Empty() const { return _pixels.empty(); }

    // Row 0 is the top row, as in files and on the SDL side.
    Rgba8& At(int x, int row) { return _pixels[static_cast<size_t>(row) * _width + x]; }
    const Rgba8& At(int x, int row) const { return _pixels[static_cast<size_t>(row) * _width + x]; }
    // Screen convention: y counts from the bottom row.
    const Rgba8& AtBottomUp(int x, int y) const { return At(x, _height - 1 - y); }

    const Rgba8* Data() const { return _pixels.data(); }
    Rgba8* Data() { return _pixels.data(); }

    // False with a message in `error` when the file cannot be written.
    bool SavePng(const std::string& path, std::string* error = nullptr) const;
    static std::optional<Image> LoadPng(const std::string& path, std::string* error = nullptr);

private:
    int _width = 0;
    int _height = 0;
    std::vector<Rgba8> _pixels;
};

}  // namespace Engine
