// Finding the picture a scheme-bound component drives; without one the component goes.
#include "game/components/color_scheme_pictures.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_image.h"

namespace Veltra::Components {
namespace {

// Looks up a UI image and a sprite renderer on the component's own scene object and records which
// were found. Both component classes run it on creation, and both targets may be set at once. With
// neither, the component has nothing to drive and is removed.
template <class C>
void FindPicture(C& component, const char* className) {
    Engine::GameObject& object = component.GetGameObject();
    component.TargetImage = object.template GetComponent<Engine::UIImage>();
    component.ImageVariant = component.TargetImage != nullptr;
    component.TargetSpriteRenderer = object.template GetComponent<Engine::SpriteRenderer>();
    component.SpriteRendererVariant = component.TargetSpriteRenderer != nullptr;
    if (!component.ImageVariant && !component.SpriteRendererVariant) {
        Engine::Log::Error(std::string("[") + className + "]: " + object.Name() +
                           " doesn't contain either Image nor SpriteRenderer component!");
        // Destroys the component alone, not its scene object. Callers must not use the component
        // after this.
        Engine::Object::Destroy(&component);
    }
}

}  // namespace

void CColorSchemePictureColor::OnComponentCreation() {
    FindPicture(*this, "CColorSchemePictureColor");
}

void CColorSchemePictureSprite::OnComponentCreation() {
    FindPicture(*this, "CColorSchemePictureSprite");
}

}  // namespace Veltra::Components
