// Texture cache over SDL and SDL_ttf.
#include "engine/render/detail/texture_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/log.h"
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

TTF_Font* TextureCache::FontOfSize(int pixelSize) {
    if (auto it = _fonts.find(pixelSize); it != _fonts.end()) {
        return it->second;
    }
    if (_fontPath.empty()) {
        _fontPath = Fonts::DefaultPath();
    }
    TTF_Font* font = _fontPath.empty() ? nullptr : TTF_OpenFont(_fontPath.c_str(), pixelSize);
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
    _fonts[pixelSize] = font;
    return font;
}

TextTexture TextureCache::ForText(std::string_view text, int pixelSize) {
    const auto key = std::make_pair(pixelSize, std::string(text));
    if (auto it = _texts.find(key); it != _texts.end()) {
        it->second.LastUsed = _frame;
        return it->second.Texture;
    }
    TTF_Font* font = FontOfSize(pixelSize);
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
    std::erase_if(_texts, [this](auto& item) {
        const bool stale = _frame - item.second.LastUsed > kUnusedFrames;
        if (stale) {
            SDL_DestroyTexture(item.second.Texture.Texture);
        }
        return stale;
    });
}

}  // namespace Engine::detail
