// Texture cache over SDL and SDL_ttf.
#include "engine/render/detail/texture_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/log.h"
#include "engine/render/detail/rounded_mask.h"
#include "engine/render/font.h"
#include "engine/render/sprite.h"

namespace Engine::detail {
namespace {
constexpr uint64_t kUnusedFrames = 300;
}

TextureCache::~TextureCache() {
    for (auto& [id, entry] : _sprites) {
        SDL_DestroyTexture(entry.Texture.Texture);
    }
    for (auto& [key, entry] : _texts) {
        SDL_DestroyTexture(entry.Texture.Texture);
    }
    for (auto& [key, entry] : _masks) {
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

SDL_Texture* TextureCache::ForRoundedMask(int radius, int softness, int* corner) {
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(radius)) << 32) |
                         static_cast<uint32_t>(softness);
    if (auto it = _masks.find(key); it != _masks.end()) {
        it->second.LastUsed = _frame;
        *corner = it->second.Texture.Width / 2;
        return it->second.Texture.Texture;
    }
    const RoundedMask mask = MakeRoundedMask(radius, softness);
    const Image& image = mask.Picture;
    SDL_Texture* texture = SDL_CreateTexture(
        _renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.Width(), image.Height());
    if (texture == nullptr) {
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, image.Data(), image.Width() * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    _masks[key] = {{texture, image.Width(), image.Height()}, _frame};
    *corner = mask.Corner;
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
    std::erase_if(_masks, [this](auto& item) {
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
