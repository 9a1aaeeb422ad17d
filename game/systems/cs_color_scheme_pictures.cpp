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

namespace {

// The picture's entry for each scheme as it comes (none yet: nothing); a missing entry is
// reported and the picture keeps its look.
template <class Entries, class Apply, class Missing>
Engine::Subscription FollowScheme(const MColorSchemes& schemes, const Entries& entries, Apply apply,
                                  Missing missing) {
    // The callback holds `entries` by reference but copies `apply` and `missing`. The entries must
    // therefore outlive the returned subscription; both callers pass a field of the entity's
    // component.
    return schemes.CurrentColorScheme().Subscribe(
        [&entries, apply, missing](const MColorSchemes::SchemePtr& scheme) {
            if (scheme == nullptr) {
                return;
            }
            // The lookup goes by the scheme's enum value, not by its name or pointer.
            if (const auto* entry = entries.TryGet(scheme->AssociatedSchemeInEnum)) {
                apply(*entry);
            } else {
                missing(*scheme);
            }
        });
}

}  // namespace

// Asks for entities that carry the colour component; OnEntityRegistered then handles them one by
// one.
void CSColorSchemePictureColor::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CColorSchemePictureColor>();
}

// The manager is awaited here because OnEntityRegistered needs it to subscribe.
Engine::Task<> CSColorSchemePictureColor::OnSystemEnable() {
    _mColorSchemes = co_await Managers::ResolveAsync<MColorSchemes>();
}

void CSColorSchemePictureColor::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    CColorSchemePictureColor* picture = entity.EComponent<CColorSchemePictureColor>();
    // Without the manager or the component the entity is skipped with no log entry and no
    // subscription, and nothing in this method tries again later.
    if (_mColorSchemes == nullptr || picture == nullptr) {
        return;
    }
    // The subscription is handed over with its entity because the callbacks keep the raw `picture`
    // pointer and must not run once the component is gone.
    AddToEntityDisposable(entity, FollowScheme(
                                      *_mColorSchemes, picture->SchemesColors,
                                      [picture](const Engine::Color& color) {
                                          // The two flags are tested separately, so one component
                                          // can tint an image and a sprite renderer together. A
                                          // set flag requires its target to be set, as the pointer
                                          // is used unchecked.
                                          if (picture->ImageVariant) {
                                              picture->TargetImage->Tint = color;
                                          }
                                          if (picture->SpriteRendererVariant) {
                                              picture->TargetSpriteRenderer->SetColor(color);
                                          }
                                      },
                                      [this, picture](const Configs::ColorScheme& scheme) {
                                          // Reached on each change to a scheme without an entry,
                                          // so the same picture can be reported more than once.
                                          // The message shows the scheme's name, although the
                                          // lookup used its enum value.
                                          LogError(picture->GetGameObject().Name() +
                                                   " doesn't have color entry for '" + scheme.Name +
                                                   "' color scheme.");
                                      }));
}

// The sprite twin of the colour system: same manager, same subscription path, but it swaps the
// picture itself and leaves the tint alone.
void CSColorSchemePictureSprite::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CColorSchemePictureSprite>();
}

Engine::Task<> CSColorSchemePictureSprite::OnSystemEnable() {
    _mColorSchemes = co_await Managers::ResolveAsync<MColorSchemes>();
}

void CSColorSchemePictureSprite::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    CColorSchemePictureSprite* picture = entity.EComponent<CColorSchemePictureSprite>();
    // Same rule as for colours: a picture skipped here does not follow the scheme.
    if (_mColorSchemes == nullptr || picture == nullptr) {
        return;
    }
    // An entry that exists but holds a null sprite still counts as found: it is applied, and no
    // error is logged.
    AddToEntityDisposable(entity, FollowScheme(
                                      *_mColorSchemes, picture->SchemesSprites,
                                      [picture](const std::shared_ptr<Engine::Sprite>& sprite) {
                                          // With both flags set, the image and the renderer share
                                          // one sprite object; nothing is copied but the pointer.
                                          if (picture->ImageVariant) {
                                              picture->TargetImage->SpriteImage = sprite;
                                          }
                                          if (picture->SpriteRendererVariant) {
                                              picture->TargetSpriteRenderer->SetSprite(sprite);
                                          }
                                      },
                                      [this, picture](const Configs::ColorScheme& scheme) {
                                          // The targets are not touched on this path, so the
                                          // sprite of the previous scheme stays on show.
                                          LogError(" " + picture->GetGameObject().Name() +
                                                   " doesn't have sprite entry for '" +
                                                   scheme.Name + "' color scheme.");
                                      }));
}

}  // namespace Veltra::Systems
