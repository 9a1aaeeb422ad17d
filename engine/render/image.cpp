// Image storage and its PNG files through SDL_image.
#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <string>

#include "engine/storage/file_output.h"

namespace Engine {
namespace {

// An SDL stream that appends to a string, for encoding into memory.
struct MemoryStream {
    // The string is borrowed, so it must outlive the stream; SavePng keeps both in one call.
    std::string* Bytes;
    // A seek may leave this past the end of the string; the next write then grows the string, and
    // resize fills the gap with zero bytes.
    size_t Position;
};

MemoryStream& StreamOf(SDL_RWops* rw) {
    return *static_cast<MemoryStream*>(rw->hidden.unknown.data1);
}

// The callbacks capture nothing, since SDL stores plain function pointers; their state travels in
// `hidden.unknown.data1`, is allocated here and is freed by the close callback.
void MemoryOutput(SDL_RWops* rw, std::string& bytes) {
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = new MemoryStream{&bytes, 0};
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(StreamOf(self).Bytes->size());
    };
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        MemoryStream& stream = StreamOf(self);
        const Sint64 base = whence == RW_SEEK_SET   ? 0
                            : whence == RW_SEEK_CUR ? static_cast<Sint64>(stream.Position)
                                                    : static_cast<Sint64>(stream.Bytes->size());
        // With 100 bytes held, an offset of -4 from the end gives position 96, while -101 would
        // land before the start and fails, leaving the position as it was.
        if (base + offset < 0) {
            return -1;
        }
        stream.Position = static_cast<size_t>(base + offset);
        return base + offset;
    };
    // The stream is for writing only, so a read reports zero objects.
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        MemoryStream& stream = StreamOf(self);
        const size_t n = size * count;
        // Grows only when the write passes the end, so a write after seeking back overwrites in
        // place: 4 bytes at position 8 of a 10-byte string make it 12 long.
        if (stream.Bytes->size() < stream.Position + n) {
            stream.Bytes->resize(stream.Position + n);
        }
        std::memcpy(stream.Bytes->data() + stream.Position, data, n);
        stream.Position += n;
        // SDL expects the number of objects written, not of bytes.
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        // The state goes first, because it is reached through `self`, which the next call frees.
        delete &StreamOf(self);
        SDL_FreeRW(self);
        return 0;
    };
}

}  // namespace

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
    // Encoded in memory and written with every write checked: SDL_image's own file writes
    // ignore a full disk.
    std::string bytes;
    SDL_RWops* out = SDL_AllocRW();
    if (out == nullptr) {
        SDL_FreeSurface(surface);
        if (error != nullptr) {
            *error = SDL_GetError();
        }
        return false;
    }
    MemoryOutput(out, bytes);
    // The final 1 hands the stream over: SDL_image closes it whether or not encoding worked, so
    // `out` must not be touched afterwards. `bytes` belongs to this function and stays valid.
    const bool encoded = IMG_SavePNG_RW(surface, out, 1) == 0;
    // Released before the result is checked, so both outcomes free it; the borrowed pixels stay
    // with the image.
    SDL_FreeSurface(surface);
    if (!encoded) {
        if (error != nullptr) {
            *error = IMG_GetError();
        }
        return false;
    }
    // An empty string means the file was written; otherwise it is the message to pass on.
    if (std::string failure = WriteWholeFile(path, bytes); !failure.empty()) {
        if (error != nullptr) {
            *error = std::move(failure);
        }
        return false;
    }
    return true;
}

std::optional<Image> Image::LoadPng(const std::string& path, std::string* error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        if (error != nullptr) {
            *error = IMG_GetError();
        }
        return std::nullopt;
    }
    // A PNG may load as palette, grey or 24-bit pixels; converting gives the four bytes per pixel
    // that match Rgba8.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        if (error != nullptr) {
            *error = SDL_GetError();
        }
        return std::nullopt;
    }
    Image image(rgba->w, rgba->h);
    // Copied row by row because the surface's pitch may include padding after the `w * 4` bytes of
    // pixels, while the image's rows are packed.
    for (int row = 0; row < rgba->h; ++row) {
        std::memcpy(&image.At(0, row),
                    static_cast<const uint8_t*>(rgba->pixels) + row * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace Engine
