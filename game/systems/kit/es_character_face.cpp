// Face sprites by expression.
#include "game/systems/kit/es_character_face.h"

#include "engine/render3d/sprite_renderer_3d.h"
#include "framework/core/ecs/entity.h"
#include "game/components/kit/character_components.h"

namespace Veltra::Systems {

using Components::CCharacterFace;
using Components::FaceExpression;

// Keeps the face renderer in step with the expression: each change looks up its sprite in the
// component's own table.
void ESCharacterFace::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CCharacterFace>();
}

void ESCharacterFace::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    CCharacterFace& face = *entity.EComponent<CCharacterFace>();
    AddToEntityDisposable(entity,
                          face.CurrentExpression.Subscribe([&face](const FaceExpression& e) {
                              // A face without a renderer still keeps its expression; it just
                              // shows nothing.
                              if (face.FaceSR == nullptr) {
                                  return;
                              }
                              // An expression with no entry clears the sprite, so the face does
                              // not go on showing the previous one.
                              const auto* sprite = face.FaceSprites.TryGet(e);
                              face.FaceSR->SetSprite(sprite != nullptr ? *sprite : nullptr);
                          }));
}

}  // namespace Veltra::Systems
