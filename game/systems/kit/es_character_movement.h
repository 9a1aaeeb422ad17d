// ESCharacterMovement: a character runs where the joystick points, relative to the camera: up
// along the camera's view, right to its right; held down by a constant force.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/object.h"
#include "engine/reactive/observable_value.h"
#include "framework/core/ecs/on_entity_system.h"

namespace Brimlet::Modules::Input {
class MInput;
}
namespace Engine {
class Transform;
}
namespace Veltra::AppManagers {
class MCamera;
}

namespace Veltra::Systems {

class ESCharacterMovement final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESCharacterMovement, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

    // Prefer the fixed-anchor joystick while it is in use.
    bool UseStaticJoystick = false;

    const Engine::ObservableValue<float>& CurrentInputStrength() const {
        return _currentInputStrength;
    }

protected:
    Engine::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;
    void OnEntityUnregistered(Brimlet::Core::ECS::Entity& entity) override;
    void OnSystemFixedUpdate() override;

private:
    void ReadInput();

    Brimlet::Modules::Input::MInput* _input = nullptr;
    AppManagers::MCamera* _camera = nullptr;
    Engine::Ref<Engine::Transform> _cameraTransform;
    glm::vec2 _currentInput{0.0f};
    Engine::ObservableValue<float> _currentInputStrength{0.0f};
};

}  // namespace Veltra::Systems
