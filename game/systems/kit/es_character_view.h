// ESCharacterView: picks and blends a character's body animations by its view state, and in the
// gameplay state runs and stands, plays hit reactions, and turns the upper and lower body apart
// to aim at the target (legs against the motion, and the run backwards, when it aims behind).
#pragma once

#include "framework/core/ecs/on_entity_system.h"

namespace Veltra::Components {
class CCharacterView;
enum class CharacterViewStates : int32_t;
}  // namespace Veltra::Components

namespace Veltra::Systems {

class ESCharacterView final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESCharacterView, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

    // The animator parameter of "speed".
    static int SPEED;

protected:
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;

private:
    void Activate(Brimlet::Core::ECS::Entity& entity, Components::CCharacterView& view,
                  Components::CharacterViewStates state);
    void StartGameplay(Brimlet::Core::ECS::Entity& entity, Components::CCharacterView& view);
};

}  // namespace Veltra::Systems
