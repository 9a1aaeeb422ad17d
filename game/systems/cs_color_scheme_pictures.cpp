// Following the current scheme with each picture's entry for it.
#include "game/systems/cs_color_scheme_pictures.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_image.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_color_schemes.h"
#include "game/components/color_scheme_pictures.h"

namespace Veltra::Systems {

using AppManagers::MColorSchemes;
using Brimlet::Core::ManagersCore::Managers;
using Components::CColorSchemePictureColor;
using Components::CColorSchemePictureSprite;

void CSColorSchemePictureColor::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CColorSchemePictureColor>();
}

Engine::Task<> CSColorSchemePictureColor::OnSystemEnable() {
    _mColorSchemes = co_await Managers::ResolveAsync<MColorSchemes>();
}

void CSColorSchemePictureColor::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    CColorSchemePictureColor* picture = entity.EComponent<CColorSchemePictureColor>();
    if (_mColorSchemes == nullptr || picture == nullptr) {
        return;
    }
    AddToEntityDisposable(entity,
                          _mColorSchemes->CurrentColorScheme().Subscribe(
                              [this, picture](const MColorSchemes::SchemePtr& scheme) {
                                  if (scheme == nullptr) {
                                      return;
                                  }
                                  const Engine::Color* color =
                                      picture->SchemesColors.TryGet(scheme->AssociatedSchemeInEnum);
                                  if (color == nullptr) {
                                      LogError(picture->GetGameObject().Name() +
                                               " doesn't have color entry for '" + scheme->Name +
                                               "' color scheme.");
                                      return;
                                  }
                                  if (picture->ImageVariant) {
                                      picture->TargetImage->Tint = *color;
                                  }
                                  if (picture->SpriteRendererVariant) {
                                      picture->TargetSpriteRenderer->SetColor(*color);
                                  }
                              }));
}

void CSColorSchemePictureSprite::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CColorSchemePictureSprite>();
}

Engine::Task<> CSColorSchemePictureSprite::OnSystemEnable() {
    _mColorSchemes = co_await Managers::ResolveAsync<MColorSchemes>();
}

void CSColorSchemePictureSprite::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    CColorSchemePictureSprite* picture = entity.EComponent<CColorSchemePictureSprite>();
    if (_mColorSchemes == nullptr || picture == nullptr) {
        return;
    }
    AddToEntityDisposable(
        entity,
        _mColorSchemes->CurrentColorScheme().Subscribe(
            [this, picture](const MColorSchemes::SchemePtr& scheme) {
                if (scheme == nullptr) {
                    return;
                }
                const auto* sprite = picture->SchemesSprites.TryGet(scheme->AssociatedSchemeInEnum);
                if (sprite == nullptr) {
                    LogError(" " + picture->GetGameObject().Name() +
                             " doesn't have sprite entry for '" + scheme->Name + "' color scheme.");
                    return;
                }
                if (picture->ImageVariant) {
                    picture->TargetImage->SpriteImage = *sprite;
                }
                if (picture->SpriteRendererVariant) {
                    picture->TargetSpriteRenderer->SetSprite(*sprite);
                }
            }));
}

}  // namespace Veltra::Systems
