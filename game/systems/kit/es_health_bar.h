// ESHealthBar: the bar over a character shows its health while it is neither full nor empty,
// and hangs over the character on the screen through the camera.
#pragma once

#include "engine/core/object.h"
#include "framework/core/ecs/on_entity_system.h"

namespace Engine {
class Camera;
}

namespace Veltra::Systems {

class ESHealthBar final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESHealthBar, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

    // The camera the bars are placed through; without one they stay where the scene put them.
    void SetCamera(Engine::Camera* camera);

protected:
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;
    void OnSystemLateUpdate() override;

private:
    Engine::Ref<Engine::Camera> _camera;
};

}  // namespace Veltra::Systems
