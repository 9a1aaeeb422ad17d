// Texture cache over SDL and SDL_ttf.
#include "engine/render/detail/texture_cache.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/log.h"
#include "engine/render/detail/image_resample.h"
#include "engine/render/detail/rounded_mask.h"
#include "engine/render/font.h"
#include "engine/render/sprite.h"

namespace Engine::detail {
namespace {
constexpr uint64_t kUnusedFrames = 300;
// Tinted masks are made again when a colour animates; this bounds what a fade leaves behind.
constexpr size_t kMostTintedMasks = 64;
constexpr size_t kMostScaledSprites = 64;
constexpr int kLargestScaledSprite = 1024;
// Scaled pictures are small and come back as the map pans to and fro: unused ones go only
// while the cache holds more pixels than this (4 MB of texels).
constexpr size_t kScaledPixelsKept = size_t{1} << 20;
// Frames a sprite's size and colour hold before a scaled picture of it is made.
constexpr uint64_t kSteadyFrames = 10;

// A font file's bytes, read once in the process: every size of a face, in every cache, opens
// from them, where opening the file for each size reads it again in many small pieces. Kept
// for the process (fonts made from them point into them); null if the file cannot be read.
const std::string* FontFileBytes(const std::string& path) {
    static std::unordered_map<std::string, std::unique_ptr<const std::string>> files;
    if (auto it = files.find(path); it != files.end()) {
        return it->second.get();
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size <= 0) {
        return nullptr;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size)) {
        return nullptr;
    }
    return files.emplace(path, std::make_unique<const std::string>(std::move(bytes)))
        .first->second.get();
}

// Drops, with their textures, the entries unused for a while.
template <typename Map>
void DropUnused(Map& entries, uint64_t frame) {
    // The map does not own the textures, so each is destroyed before its entry goes. LastUsed is
    // never ahead of the frame counter, so the unsigned difference cannot wrap.
    std::erase_if(entries, [frame](auto& item) {
        const bool stale = frame - item.second.LastUsed > kUnusedFrames;
        if (stale) {
            SDL_DestroyTexture(item.second.Texture.Texture);
        }
        return stale;
    });
}

// Evicts the least recently used entry of a full cache.
template <typename Map>
void MakeRoom(Map& entries, size_t most, uint64_t& evictions) {
    // Called just before an insertion, so the map holds at most `most` entries afterwards.
    if (entries.size() < most) {
        return;
    }
    // Counted even though the texture may have been handed out this very frame; holders of texture
    // pointers can compare the count to notice.
    ++evictions;
    // A linear scan, short because the maps it is used on hold at most 64 entries.
    auto oldest = std::min_element(entries.begin(), entries.end(), [](auto& a, auto& b) {
        return a.second.LastUsed < b.second.LastUsed;
    });
    SDL_DestroyTexture(oldest->second.Texture.Texture);
    entries.erase(oldest);
}

// Going through uint32_t keeps a negative softness from spreading its sign bits over the radius
// half. Radius 12 and softness 3 give 0x0000000C00000003.
uint64_t MaskKey(int radius, int softness) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(radius)) << 32) |
           static_cast<uint32_t>(softness);
}
}  // namespace

// Needs the renderer and SDL_ttf still running, so the cache must go before either is shut down.
// _masks holds no textures and frees itself.
TextureCache::~TextureCache() {
    for (auto& [id, entry] : _sprites) {
        SDL_DestroyTexture(entry.Texture.Texture);
    }
    for (auto& [key, entry] : _texts) {
        SDL_DestroyTexture(entry.Texture.Texture);
    }
    for (auto& [key, entry] : _tinted) {
        SDL_DestroyTexture(entry.Texture.Texture);
    }
    for (auto& [key, entry] : _scaled) {
        SDL_DestroyTexture(entry.Texture.Texture);
    }
    for (auto& [size, font] : _fonts) {
        TTF_CloseFont(font);
    }
}

// Uploads the image at its own size. Entries are found by Id alone, so pixels are not compared
// again after the first upload. An empty image or a failed creation gives null and is not
// remembered, so the next call tries again.
SDL_Texture* TextureCache::ForSprite(const Sprite& sprite) {
    if (auto it = _sprites.find(sprite.Id()); it != _sprites.end()) {
        it->second.LastUsed = _frame;
        return it->second.Texture.Texture;
    }
    const Image& image = sprite.GetImage();
    if (image.Empty()) {
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTexture(
        _renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.Width(), image.Height());
    if (texture == nullptr) {
        return nullptr;
    }
    // The pitch assumes tightly packed rows of four bytes per pixel.
    SDL_UpdateTexture(texture, nullptr, image.Data(), image.Width() * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    _sprites[sprite.Id()] = {{texture, image.Width(), image.Height()}, _frame};
    return texture;
}

SDL_Texture* TextureCache::ForScaledSprite(const Sprite& sprite, int width, int height,
                                           Rgba8 tint) {
    const ScaledKey key{sprite.Id(), width, height,
                        (uint32_t{tint.r} << 16) | (uint32_t{tint.g} << 8) | tint.b};
    SpriteMisses& record =
        _scaledMisses.try_emplace(sprite.Id(), SpriteMisses{_frame, _frame, {}}).first->second;
    record.LastAsked = _frame;
    if (auto it = _scaled.find(key); it != _scaled.end()) {
        it->second.LastUsed = _frame;
        return it->second.Texture.Texture;
    }
    if (width < 1 || height < 1 || width > kLargestScaledSprite || height > kLargestScaledSprite ||
        sprite.GetImage().Empty()) {
        return nullptr;
    }
    // Made at once on the first frame the sprite is seen, at every size it is seen at then;
    // after that, only once one picture has been asked for a few frames running (a sprite that
    // grows into view or is tweened asks for a new size every frame). So a still frame draws
    // the same pictures whether or not the frames before it were drawn.
    if (record.Seen != _frame) {
        Miss* slot = nullptr;
        for (Miss& m : record.Recent) {
            if (m.Used && m.Key == key) {
                slot = &m;
            }
        }
        if (slot != nullptr && slot->Last + 1 >= _frame) {
            slot->Last = _frame;
        } else {
            if (slot == nullptr) {
                // An unused one first, else the one asked for longest ago.
                slot = &*std::min_element(record.Recent.begin(), record.Recent.end(),
                                          [](const Miss& a, const Miss& b) {
                                              return !a.Used || (b.Used && a.Last < b.Last);
                                          });
            }
            *slot = {key, _frame, _frame, true};
        }
        if (_frame - slot->First < kSteadyFrames) {
            return nullptr;
        }
    }
    MakeRoom(_scaled, kMostScaledSprites, _evictions);
    const Image image = Resampled(sprite.GetImage(), width, height);
    SDL_Texture* texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) {
        return nullptr;
    }
    std::vector<uint32_t>& pixels = _upload;
    pixels.resize(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            // As the device modulates a texel's colour by a tint.
            const Rgba8 p = image.At(x, row);
            pixels[static_cast<size_t>(row) * width + x] =
                (uint32_t{p.a} << 24) | (p.r * uint32_t{tint.r} / 255 << 16) |
                (p.g * uint32_t{tint.g} / 255 << 8) | (p.b * uint32_t{tint.b} / 255);
        }
    }
    SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    _scaled[key] = {{texture, width, height}, _frame};
    return texture;
}

// The reference survives later insertions, since unordered_map does not move its elements, but not
// the sweep in EndFrame that may erase the entry.
const RoundedMask& TextureCache::Mask(int radius, int softness) {
    const uint64_t key = MaskKey(radius, softness);
    auto it = _masks.find(key);
    if (it == _masks.end()) {
        it = _masks.emplace(key, MaskEntry{MakeRoundedMask(radius, softness), _frame}).first;
    }
    it->second.LastUsed = _frame;
    return it->second.Mask;
}

SDL_Texture* TextureCache::TintedMask(int radius, int softness, Rgba8 color) {
    // Radius and softness are far below 2^16 for any screen.
    const uint64_t key = (static_cast<uint64_t>(radius & 0xffff) << 48) |
                         (static_cast<uint64_t>(softness & 0xffff) << 32) |
                         (uint32_t{color.r} << 24) | (uint32_t{color.g} << 16) |
                         (uint32_t{color.b} << 8) | color.a;
    // Here the colour's alpha is part of the key, because it is baked into the pixels; each step
    // of a fade is a separate texture.
    if (auto it = _tinted.find(key); it != _tinted.end()) {
        it->second.LastUsed = _frame;
        return it->second.Texture.Texture;
    }
    MakeRoom(_tinted, kMostTintedMasks, _evictions);
    // Also marks the untinted mask as used. It lives in _masks, so the eviction above cannot have
    // removed it.
    const Image& mask = Mask(radius, softness).Picture;
    // The mask is square, so its width serves for both sides.
    const int side = mask.Width();
    SDL_Texture* texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, side, side);
    if (texture == nullptr) {
        return nullptr;
    }
    std::vector<uint32_t>& pixels = _upload;
    pixels.resize(static_cast<size_t>(side) * side);
    const uint32_t rgb = (uint32_t{color.r} << 16) | (uint32_t{color.g} << 8) | color.b;
    for (int row = 0; row < side; ++row) {
        for (int x = 0; x < side; ++x) {
            // As the device modulates a texel's alpha by a colour's.
            const uint32_t a = mask.At(x, row).a * uint32_t{color.a} / 255;
            // Coverage 128 under a colour alpha of 128 gives 128 * 128 / 255 = 64.
            pixels[static_cast<size_t>(row) * side + x] = (a << 24) | rgb;
        }
    }
    SDL_UpdateTexture(texture, nullptr, pixels.data(), side * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    _tinted[key] = {{texture, side, side}, _frame};
    return texture;
}

TTF_Font* TextureCache::FontOfSize(int pixelSize, bool bold) {
    const int key = pixelSize * 2 + (bold ? 1 : 0);
    if (auto it = _fonts.find(key); it != _fonts.end()) {
        return it->second;
    }
    if (_fontPath.empty()) {
        _fontPath = Fonts::DefaultPath();
        _boldPath = Fonts::BoldPath();
    }
    // Without a bold face beside the regular one, the regular face is emboldened.
    const std::string& path = bold && !_boldPath.empty() ? _boldPath : _fontPath;
    const std::string* bytes = path.empty() ? nullptr : FontFileBytes(path);
    TTF_Font* font = nullptr;
    if (bytes != nullptr) {
        SDL_RWops* file = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        font = file != nullptr ? TTF_OpenFontRW(file, 1, pixelSize) : nullptr;
    } else if (!path.empty()) {
        TTF_SetError("cannot read the file");
    }
    if (font != nullptr && bold && _boldPath.empty()) {
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    if (font == nullptr) {
        if (!_fontMissingReported) {
            Log::Error(_fontPath.empty()
                           ? std::string("No font found; text is not drawn (set --font PATH)")
                           : "Cannot open the font '" + _fontPath + "': " + TTF_GetError());
            _fontMissingReported = true;
        }
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    _fonts[key] = font;
    return font;
}

namespace {
int TextStyle(int pixelSize, bool bold) {
    return pixelSize * 2 + (bold ? 1 : 0);
}
}  // namespace

TextTexture TextureCache::ForText(std::string_view text, int pixelSize, bool bold,
                                  const Image** coverage) {
    auto key = std::make_pair(TextStyle(pixelSize, bold), std::string(text));
    TextEntry* entry = nullptr;
    if (auto it = _texts.find(key); it != _texts.end()) {
        entry = &it->second;
        entry->LastUsed = _frame;
    } else {
        entry = MakeText(std::move(key), pixelSize, bold);
    }
    if (coverage != nullptr) {
        *coverage = entry != nullptr ? &entry->Coverage : nullptr;
    }
    return entry != nullptr ? entry->Texture : TextTexture{};
}

TextureCache::TextEntry* TextureCache::MakeText(std::pair<int, std::string> key, int pixelSize,
                                                bool bold) {
    TTF_Font* font = FontOfSize(pixelSize, bold);
    if (font == nullptr) {
        return nullptr;
    }
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, key.second.c_str(), {255, 255, 255, 255});
    if (rendered == nullptr) {
        return nullptr;
    }
    // Read in a known layout: the coverage is the alpha of each pixel.
    SDL_Surface* surface = rendered;
    if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
        surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        if (surface == nullptr) {
            return nullptr;
        }
    }
    Image coverage(surface->w, surface->h, {255, 255, 255, 0});
    SDL_LockSurface(surface);
    for (int row = 0; row < surface->h; ++row) {
        const auto* pixels =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                              static_cast<ptrdiff_t>(row) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            coverage.At(x, row).a = static_cast<uint8_t>(pixels[x] >> 24);
        }
    }
    SDL_UnlockSurface(surface);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
    const TextTexture result{texture, surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (texture == nullptr) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return &_texts.emplace(std::move(key), TextEntry{result, _frame, std::move(coverage)})
                .first->second;
}

void TextureCache::EndFrame() {
    ++_frame;
    if (_frame % 60 != 0) {
        return;
    }
    DropUnused(_sprites, _frame);
    std::erase_if(_masks,
                  [this](auto& item) { return _frame - item.second.LastUsed > kUnusedFrames; });
    DropUnused(_tinted, _frame);
    size_t scaledPixels = 0;
    for (const auto& [key, entry] : _scaled) {
        scaledPixels += static_cast<size_t>(key.Width) * static_cast<size_t>(key.Height);
    }
    if (scaledPixels > kScaledPixelsKept) {
        DropUnused(_scaled, _frame);
    }
    std::erase_if(_scaledMisses,
                  [this](auto& item) { return _frame - item.second.LastAsked > kUnusedFrames; });
    DropUnused(_texts, _frame);
}

}  // namespace Engine::detail
