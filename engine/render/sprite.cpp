// Sprite construction.
#include "engine/render/sprite.h"

#include <algorithm>

namespace Engine {
namespace {
// Builds shared sprites from an image in memory or a PNG file, numbering each constructed one from
// this counter. Load passes its decoded image to Create, with the pivot at the centre and the path
// as the name.
uint64_t g_nextSpriteId = 1;
}

// The lower limit on pixels per unit keeps the division in Size away from zero and negative
// values.
Sprite::Sprite(Image image, float pixelsPerUnit, glm::vec2 pivot, std::string name)
    : _image(std::move(image)),
      _pixelsPerUnit(std::max(pixelsPerUnit, 1e-3f)),
      _pivot(pivot),
      _name(std::move(name)),
      _id(g_nextSpriteId++) {}

std::shared_ptr<Sprite> Sprite::Create(Image image, float pixelsPerUnit, glm::vec2 pivot,
                                       std::string name) {
    return std::make_shared<Sprite>(std::move(image), pixelsPerUnit, pivot, std::move(name));
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& path, float pixelsPerUnit,
                                     std::string* error) {
    auto image = Image::LoadPng(path, error);
    if (!image) {
        return nullptr;
    }
    return Create(std::move(*image), pixelsPerUnit, {0.5f, 0.5f}, path);
}

// A 200 by 100 picture at 100 pixels per unit measures 2 by 1.
glm::vec2 Sprite::Size() const {
    return glm::vec2(static_cast<float>(_image.Width()), static_cast<float>(_image.Height())) /
           _pixelsPerUnit;
}

}  // namespace Engine
