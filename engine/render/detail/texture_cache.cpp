// Texture cache over SDL and SDL_ttf.
#include "engine/render/detail/texture_cache.h"

#include <algorithm>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/log.h"
#include "engine/render/detail/rounded_mask.h"
#include "engine/render/font.h"
#include "engine/render/sprite.h"

namespace Engine::detail {
namespace {
constexpr uint64_t kUnusedFrames = 300;
// Tinted masks are made again when a colour animates; this bounds what a fade leaves behind.
constexpr size_t kMostTintedMasks = 64;

uint64_t MaskKey(int radius, int softness) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(radius)) << 32) |
           static_cast<uint32_t>(softness);
}
}  // namespace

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
    for (auto& [size, font] : _fonts) {
        TTF_CloseFont(font);
    }
}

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
    SDL_UpdateTexture(texture, nullptr, image.Data(), image.Width() * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    _sprites[sprite.Id()] = {{texture, image.Width(), image.Height()}, _frame};
    return texture;
}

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
    if (auto it = _tinted.find(key); it != _tinted.end()) {
        it->second.LastUsed = _frame;
        return it->second.Texture.Texture;
    }
    if (_tinted.size() >= kMostTintedMasks) {
        auto oldest = std::min_element(_tinted.begin(), _tinted.end(), [](auto& a, auto& b) {
            return a.second.LastUsed < b.second.LastUsed;
        });
        SDL_DestroyTexture(oldest->second.Texture.Texture);
        _tinted.erase(oldest);
    }
    const Image& mask = Mask(radius, softness).Picture;
    const int side = mask.Width();
    SDL_Texture* texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, side, side);
    if (texture == nullptr) {
        return nullptr;
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(side) * side);
    const uint32_t rgb = (uint32_t{color.r} << 16) | (uint32_t{color.g} << 8) | color.b;
    for (int row = 0; row < side; ++row) {
        for (int x = 0; x < side; ++x) {
            // As the device modulates a texel's alpha by a colour's.
            const uint32_t a = mask.At(x, row).a * uint32_t{color.a} / 255;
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
    TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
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

TextTexture TextureCache::ForText(std::string_view text, int pixelSize, bool bold) {
    const auto key = std::make_pair(pixelSize * 2 + (bold ? 1 : 0), std::string(text));
    if (auto it = _texts.find(key); it != _texts.end()) {
        it->second.LastUsed = _frame;
        return it->second.Texture;
    }
    TTF_Font* font = FontOfSize(pixelSize, bold);
    if (font == nullptr) {
        return {};
    }
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, key.second.c_str(), {255, 255, 255, 255});
    if (surface == nullptr) {
        return {};
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
    const TextTexture result{texture, surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (texture == nullptr) {
        return {};
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    _texts.emplace(key, Entry{result, _frame});
    return result;
}

void TextureCache::EndFrame() {
    ++_frame;
    if (_frame % 60 != 0) {
        return;
    }
    std::erase_if(_sprites, [this](auto& item) {
        const bool stale = _frame - item.second.LastUsed > kUnusedFrames;
        if (stale) {
            SDL_DestroyTexture(item.second.Texture.Texture);
        }
        return stale;
    });
    std::erase_if(_masks,
                  [this](auto& item) { return _frame - item.second.LastUsed > kUnusedFrames; });
    std::erase_if(_tinted, [this](auto& item) {
        const bool stale = _frame - item.second.LastUsed > kUnusedFrames;
        if (stale) {
            SDL_DestroyTexture(item.second.Texture.Texture);
        }
        return stale;
    });
    std::erase_if(_texts, [this](auto& item) {
        const bool stale = _frame - item.second.LastUsed > kUnusedFrames;
        if (stale) {
            SDL_DestroyTexture(item.second.Texture.Texture);
        }
        return stale;
    });
}

}  // namespace Engine::detail
