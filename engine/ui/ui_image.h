// UIImage: a UI rectangle filled with a colour or a sprite, optionally filled only in part, with
// rounded corners and a soft shadow when asked.
#pragma once

#include <memory>

#include "engine/ui/graphic.h"
#include "engine/ui/ui_style.h"

namespace Engine {

class Sprite;

class UIImage final : public Graphic {
    ENGINE_TYPE(Engine::UIImage, Graphic)
public:
    std::shared_ptr<Sprite> SpriteImage;  // null: a plain colour
    // The drawn part, from the bottom up, 0..1.
    float FillAmount = 1.0f;
    // Fill from the left edge instead, for bars.
    bool FillFromLeft = false;
    // Canvas units; 0 is a sharp rectangle. Lowered where the rectangle is too small for it.
    // Colour fills only: a sprite is drawn as it is.
    float CornerRadius = 0.0f;
    // Canvas units over which the edge fades out, for glows and shadows drawn as images.
    float Softness = 0.0f;
    DropShadow Shadow;

    UIImage() = default;
};

}  // namespace Engine
