// Device textures for sprites and text, kept while used and dropped after a while unused.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    // The sprite filtered to `width` x `height` pixels with its colours times `tint`'s (the
    // alpha is left to the drawing), to be copied pixel for pixel. Made when first seen or once
    // it has held still for a few frames; null while the sprite's size or colour animates:
    // that is not worth a texture a frame.
    SDL_Texture* ForScaledSprite(const Sprite& sprite, int width, int height, Rgba8 tint);
    // White text, to take its colour by modulation; `coverage`, when asked for, is its glyphs'
    // coverage (alpha) as a picture the size of the texture, to be blended in any colour
    // without a texture per colour. Both stay valid until EndFrame.
    TextTexture ForText(std::string_view text, int pixelSize, bool bold = false,
                        const Image** coverage = nullptr);
    // The rounded-rectangle coverage of that radius and softness (see rounded_mask.h).
    const RoundedMask& Mask(int radius, int softness);
    // That mask as a texture in `color`: the colour in every pixel, the mask's coverage times
    // the colour's alpha in the alpha channel, in the window's 32-bit layout with alpha, so
    // that it is copied without per-pixel colour modulation. The few most recently used stay.
    SDL_Texture* TintedMask(int radius, int softness, Rgba8 color);
    // Ends a frame: textures unused for a few seconds of frames go (scaled sprites only while
    // they add up to more than a few megabytes).
    void EndFrame();
    // Textures dropped to make room while a frame is laid out or drawn; such a texture may have
    // been in use, and its address may come back holding another picture.
    uint64_t Evictions() const { return _evictions; }

    size_t SpriteTextureCount() const { return _sprites.size(); }
    size_t TextTextureCount() const { return _texts.size(); }
    size_t MaskTextureCount() const { return _tinted.size(); }
    size_t ScaledSpriteTextureCount() const { return _scaled.size(); }

private:
    struct Entry {
        TextTexture Texture;
        uint64_t LastUsed = 0;
    };
    struct TextEntry {
        TextTexture Texture;
        uint64_t LastUsed = 0;
        Image Coverage;
    };
    struct ScaledKey {
        uint64_t Sprite;
        int Width;
        int Height;
        uint32_t Rgb;
        friend bool operator==(const ScaledKey&, const ScaledKey&) = default;
    };
    struct ScaledHash {
        size_t operator()(const ScaledKey& k) const {
            return std::hash<uint64_t>()(k.Sprite * 0x9e3779b97f4a7c15ull ^
                                         (uint64_t(uint32_t(k.Width)) << 40) ^
                                         (uint64_t(uint32_t(k.Height)) << 20) ^ k.Rgb);
        }
    };
    TTF_Font* FontOfSize(int pixelSize, bool bold);

    SDL_Renderer* _renderer;
    uint64_t _frame = 0;
    uint64_t _evictions = 0;
    std::unordered_map<uint64_t, Entry> _sprites;
    // Size and weight (as for fonts), and the text.
    std::map<std::pair<int, std::string>, TextEntry, std::less<>> _texts;
    // Size and weight share one key: pixel size * 2 + bold.
    std::unordered_map<int, TTF_Font*> _fonts;
    struct MaskEntry {
        RoundedMask Mask;
        uint64_t LastUsed = 0;
    };
    std::unordered_map<uint64_t, MaskEntry> _masks;
    std::unordered_map<uint64_t, Entry> _tinted;
    std::unordered_map<ScaledKey, Entry, ScaledHash> _scaled;
    // By sprite: the frame it was first asked for and last asked for, and the last few scaled
    // pictures of it asked for that were not kept, with the frames each was first and last
    // asked for without a break. A few, for one sprite may be shown still at several sizes.
    struct Miss {
        ScaledKey Key{};
        uint64_t First = 0;
        uint64_t Last = 0;
        bool Used = false;
    };
    struct SpriteMisses {
        uint64_t Seen = 0;
        uint64_t LastAsked = 0;
        std::array<Miss, 4> Recent{};
    };
    std::unordered_map<uint64_t, SpriteMisses> _scaledMisses;
    TextEntry* MakeText(std::pair<int, std::string> key, int pixelSize, bool bold);
    std::vector<uint32_t> _upload;  // pixels on their way to a texture
    std::string _fontPath;
    std::string _boldPath;
    bool _fontMissingReported = false;
};

}  // namespace Engine::detail
