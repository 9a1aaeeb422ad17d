// Joystick movement relative to the camera, a speed from the input's strength and multipliers,
// and a stop that also cuts any upward speed when the input drops.
#include "game/systems/kit/es_character_movement.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/vector_math.h"
#include "engine/physics/rigidbody.h"
#include "engine/reactive/timers.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/managers/managers.h"
#include "framework/modules/input/m_input.h"
#include "game/app_managers/m_camera.h"
#include "game/components/kit/character_components.h"

namespace Veltra::Systems {

using Brimlet::Core::ManagersCore::Managers;
using Components::CCharacterMovement;
namespace VM = Engine::VectorMath;

// Turns one joystick reading into the motion of all registered characters. Each frame the input is
// read once for the system, and each character derives its direction from it and the camera. The
// fixed update then combines that direction with the input's strength into a velocity. Strength is
// an observable value, so its drop to zero can stop the bodies without waiting for the next
// physics step.
void ESCharacterMovement::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CCharacterMovement>();
}

// The per-frame reading starts only after the managers are resolved; until then input and strength
// keep their initial values. A missing camera leaves a null transform, which gives no direction.
Engine::Task<> ESCharacterMovement::OnSystemEnable() {
    co_await Managers::ResolveAllAsync(_input, _camera);
    _cameraTransform = _camera != nullptr ? _camera->CamTrans() : nullptr;
    LifetimeDisposables.Add(
        Engine::EveryFrame().Subscribe([this](const int64_t&) { ReadInput(); }));
}

// The static joystick wins when it is both allowed and active, otherwise an active dynamic one is
// used. With neither, the input is zero, which is how a release is noticed.
void ESCharacterMovement::ReadInput() {
    _currentInput = glm::vec2(0.0f);
    if (_input != nullptr) {
        if (UseStaticJoystick && _input->StaticJoystickInputActive.Value()) {
            _currentInput = _input->CurrentStaticJoystickInput.Value();
        } else if (_input->DynamicJoystickInputActive.Value()) {
            _currentInput = _input->CurrentDynamicJoystickInput.Value();
        }
    }
    // A NaN would pass through the clamp below and on into the velocities.
    if (!VM::IsFinite(_currentInput)) {
        _currentInput = glm::vec2(0.0f);
    }
    // Diagonals are no faster: (0.3, 0.4) gives 0.5, while (1, 1) has length 1.41 and gives 1.
    _currentInputStrength.SetValue(std::clamp(glm::length(_currentInput), 0.0f, 1.0f));
}

void ESCharacterMovement::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    CCharacterMovement& movement = *entity.EComponent<CCharacterMovement>();
    // Turns the camera's level forward by the angle between the stick and straight up, so pushing
    // up moves away from the camera. The result is not of unit length: a camera pitched 60 degrees
    // down gives about 0.5, and the fixed update normalises it.
    auto direction = [this, &movement] {
        const Engine::Transform* cam = _cameraTransform.Get();
        const glm::vec3 forward =
            cam != nullptr ? cam->TransformDirection({0.0f, 0.0f, 1.0f}) : glm::vec3(0.0f);
        const glm::vec3 flat{forward.x, 0.0f, forward.z};
        movement.VelocityVector =
            VM::RotateAboutY(flat, VM::SignedAngle(_currentInput, glm::vec2(0.0f, 1.0f)));
    };
    // Computed once right away, so a fixed update before the next frame does not use a stale
    // direction.
    direction();
    AddToEntityDisposable(
        entity, Engine::EveryFrame().Subscribe([direction](const int64_t&) { direction(); }));
    AddToEntityDisposable(entity,
                          _currentInputStrength.Subscribe([&movement](const float& strength) {
                              if (strength != 0.0f || movement.RB == nullptr) {
                                  return;
                              }
                              const glm::vec3 v = movement.RB->Velocity();
                              // Sideways motion ends and a rise is cut, but a fall goes on: a
                              // vertical speed of 3 becomes 0, while -2 stays.
                              movement.RB->SetVelocity({0.0f, std::min(v.y, 0.0f), 0.0f});
                          }));
}

// Removes the sideways speed, which nothing here would reset any more, and leaves the vertical one
// to the physics.
void ESCharacterMovement::OnEntityUnregistered(Brimlet::Core::ECS::Entity& entity) {
    CCharacterMovement* movement = entity.EComponent<CCharacterMovement>();
    if (movement != nullptr && movement->RB != nullptr) {
        movement->RB->SetVelocity({0.0f, movement->RB->Velocity().y, 0.0f});
    }
}

void ESCharacterMovement::OnSystemFixedUpdate() {
    const float s = _currentInputStrength.Value();
    for (Brimlet::Core::ECS::Entity* entity : AffectedEntities()) {
        CCharacterMovement& movement = *entity->EComponent<CCharacterMovement>();
        Engine::Rigidbody* rb = movement.RB;
        if (rb == nullptr) {
            continue;
        }
        // Applied with or without input, so standing characters are pressed down too.
        rb->AddForce(glm::vec3(0.0f, -1.0f, 0.0f) * movement.ConstantDownwardForce);
        glm::vec2 horizontal{0.0f};
        if (s != 0.0f) {
            float v = s * movement.BaseVelocity;
            for (float m : movement.VelocityMultipliers) {
                v *= m;
            }
            // A limit of zero or less means no limit, and std::clamp needs its upper bound not
            // below the lower. Strength 0.5, base 6 and multipliers 1.5 and 2 give 9, which a
            // limit of 8 cuts to 8.
            if (movement.MaxVelocity > 0.0f) {
                v = std::clamp(v, 0.0f, movement.MaxVelocity);
            }
            // A camera looking straight down has no horizontal forward: no direction, no motion
            // (a NaN here would reach the physics).
            const glm::vec3 d = VM::Normalized(movement.VelocityVector);
            horizontal = {d.x * v, d.z * v};
            if (movement.RotateInMovementDirection) {
                Engine::Transform& t = entity->GetTransform();
                // The second component of horizontal is the world's z. Without a direction the
                // current rotation is kept.
                t.SetRotation(VM::LookRotationOr({horizontal.x, 0.0f, horizontal.y}, t.Rotation()));
            }
        }
        // The vertical speed is passed through so that falling continues; the sideways speed is
        // replaced at each step, so outside pushes do not build up.
        rb->SetVelocity({horizontal.x, rb->Velocity().y, horizontal.y});
    }
}

}  // namespace Veltra::Systems
