// UIImage: a UI rectangle filled with a colour or a sprite, optionally filled only in part.
#pragma once

#include <memory>

#include "engine/ui/graphic.h"

namespace Engine {

class Sprite;

class UIImage final : public Graphic {
    ENGINE_TYPE(Engine::UIImage, Graphic)
public:
    std::shared_ptr<Sprite> SpriteImage;  // null: a plain colour
    // The drawn part, from the bottom up, 0..1.
    float FillAmount = 1.0f;

    UIImage() = default;
};

}  // namespace Engine
