// Pictures that follow the colour scheme: a tint, or a sprite, per scheme, for the scene object's
// own UI image and/or sprite renderer.
#pragma once

#include <memory>

#include "engine/reactive/serialized_map.h"
#include "engine/render/color.h"
#include "framework/core/ecs/entity_component.h"
#include "game/configs/color_schemes_config.h"

namespace Engine {
// Declares two components that pair a scene object's picture with a value per colour scheme: one
// holds colours, the other sprites. On creation each fills its targets from its own object, and
// each flag tells whether the matching target was found.
class Sprite;
class SpriteRenderer;
class UIImage;
}  // namespace Engine

namespace Veltra::Components {

using Brimlet::Core::ECS::EntityComponent;

using SchemesColorsDictionary = Engine::SerializedMap<Configs::ColorSchemes, Engine::Color>;
using SchemesSpritesDictionary =
    Engine::SerializedMap<Configs::ColorSchemes, std::shared_ptr<Engine::Sprite>>;

class CColorSchemePictureColor final : public EntityComponent<CColorSchemePictureColor> {
    ENGINE_TYPE(Veltra::Components::CColorSchemePictureColor,
                EntityComponent<CColorSchemePictureColor>)
public:
    // Found on the same scene object and not owned here; null when the object has no UI image.
    Engine::UIImage* TargetImage = nullptr;
    bool ImageVariant = false;
    Engine::SpriteRenderer* TargetSpriteRenderer = nullptr;
    // Independent of ImageVariant: both are true when the object carries both kinds of picture.
    bool SpriteRendererVariant = false;
    SchemesColorsDictionary SchemesColors;

protected:
    void OnComponentCreation() override;
};

class CColorSchemePictureSprite final : public EntityComponent<CColorSchemePictureSprite> {
    ENGINE_TYPE(Veltra::Components::CColorSchemePictureSprite,
                EntityComponent<CColorSchemePictureSprite>)
public:
    Engine::UIImage* TargetImage = nullptr;
    bool ImageVariant = false;
    Engine::SpriteRenderer* TargetSpriteRenderer = nullptr;
    bool SpriteRendererVariant = false;
    // Shared pointers, so a sprite stays alive while the map holds it, whichever scheme is in use.
    SchemesSpritesDictionary SchemesSprites;

protected:
    void OnComponentCreation() override;
};

}  // namespace Veltra::Components
