// Device textures for sprites and text, kept while used and dropped after a while unused.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/detail/rounded_mask.h"
#include "engine/render/draw_context.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace Engine {
class Sprite;
}

namespace Engine::detail {

class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer) : _renderer(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    SDL_Texture* ForSprite(const Sprite& sprite);
    TextTexture ForText(std::string_view text, int pixelSize, bool bold = false);
    // The rounded-rectangle coverage of that radius and softness (see rounded_mask.h).
    const RoundedMask& Mask(int radius, int softness);
    // That mask as a texture in `color`: the colour in every pixel, the mask's coverage times
    // the colour's alpha in the alpha channel, in the window's 32-bit layout with alpha, so
    // that it is copied without per-pixel colour modulation. The few most recently used stay.
    SDL_Texture* TintedMask(int radius, int softness, Rgba8 color);
    // Ends a frame: textures unused for a few seconds of frames go.
    void EndFrame();

    size_t SpriteTextureCount() const { return _sprites.size(); }
    size_t TextTextureCount() const { return _texts.size(); }
    size_t MaskTextureCount() const { return _tinted.size(); }

private:
    struct Entry {
        TextTexture Texture;
        uint64_t LastUsed = 0;
    };
    TTF_Font* FontOfSize(int pixelSize, bool bold);

    SDL_Renderer* _renderer;
    uint64_t _frame = 0;
    std::unordered_map<uint64_t, Entry> _sprites;
    std::map<std::pair<int, std::string>, Entry, std::less<>> _texts;
    // Size and weight share one key: pixel size * 2 + bold.
    std::unordered_map<int, TTF_Font*> _fonts;
    struct MaskEntry {
        RoundedMask Mask;
        uint64_t LastUsed = 0;
    };
    std::unordered_map<uint64_t, MaskEntry> _masks;
    std::unordered_map<uint64_t, Entry> _tinted;
    std::string _fontPath;
    std::string _boldPath;
    bool _fontMissingReported = false;
};

}  // namespace Engine::detail
