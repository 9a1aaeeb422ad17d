// Small resource buildings: picture, plate colour and city link by type; the growth on appearing.
#include "game/systems/es_small_resource_logic.h"

#include <algorithm>
#include <array>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tasks/waits.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_config.h"
#include "game/components/map_components.h"
#include "game/configs/core_config.h"
#include "game/utilities/animation_curves/curves.h"

namespace Veltra::Systems {

using Brimlet::Core::ManagersCore::Managers;
using Components::CBuilding;
using Components::CSmallResource;

// Dresses a small resource building according to its type and makes it grow into view.
// Registration subscribes ShowType to the type, which sets the picture, the plate colour and the
// line to the parent city, then shrinks the parts to nothing and starts Grow to scale them up one
// after another. Both the subscription and the routine are tied to the entity's disposables.
void ESSmallResourceLogic::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CBuilding, Components::CDraggable, CSmallResource>();
}

Engine::Task<> ESSmallResourceLogic::OnSystemEnable() {
    _managersResolved = co_await Managers::ResolveAllAsync(_mConfig);
}

void ESSmallResourceLogic::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    if (!_managersResolved) {
        return;
    }
    CBuilding& building = *entity.EComponent<CBuilding>();
    CSmallResource& small = *entity.EComponent<CSmallResource>();
    AddToEntityDisposable(
        entity, small.Type.Subscribe([this, &building, &small](const Components::ResourceType& t) {
            ShowType(building, small, t);
        }));
    // Hides the parts until Grow reaches them, and also resets a building that was unregistered
    // with its growth half done.
    for (Engine::Transform* part :
         {small.ColoredPlateParent, small.BuildingParent, building.PlateParent}) {
        if (part != nullptr) {
            part->SetLocalScale(glm::vec3(0.0f));
        }
    }
    // Grow holds references to both components across frames, so it has to stop when the entity's
    // disposables run.
    Engine::RoutineHandle growth = Engine::StartRoutine(*this, Grow(building, small));
    AddToEntityDisposable(entity,
                          Engine::Subscription::FromAction([growth]() mutable { growth.Stop(); }));
}

void ESSmallResourceLogic::ShowType(CBuilding& building, CSmallResource& small,
                                    Components::ResourceType type) const {
    if (small.BuildingRenderer != nullptr) {
        if (const auto* sprite = SpritesDictionary.TryGet(type)) {
            small.BuildingRenderer->SetSprite(*sprite);
        }
    }
    // Null for a type with no configured colour; the plate and the line then keep the colours they
    // had.
    const Engine::Color* color = _mConfig->Core().ResourceColors.TryGet(type);
    if (color != nullptr && small.ColoredPlateRenderer != nullptr) {
        small.ColoredPlateRenderer->SetColor(*color);
    }
    if (small.Line != nullptr) {
        if (color != nullptr) {
            small.Line->SetStartColor(*color);
            small.Line->SetEndColor(*color);
        }
        // The link is placed only when a type is reported, so ParentCity must be set by then.
        // Without a city, or if either end lacks a connection point, the line's points stay
        // untouched.
        const CBuilding* city = small.ParentCity
                                    ? small.ParentCity->GetGameObject().GetComponent<CBuilding>()
                                    : nullptr;
        if (building.ConnectionPosition != nullptr && city != nullptr &&
            city->ConnectionPosition != nullptr) {
            const std::array<glm::vec3, 2> points{building.ConnectionPosition->Position(),
                                                  city->ConnectionPosition->Position()};
            small.Line->SetPositions(points);
        }
    }
}

Engine::Routine ESSmallResourceLogic::Grow(CBuilding& building, CSmallResource& small) {
    const Engine::AnimationCurve* curve = Utilities::AnimationCurves::Curves::EaseInOut();
    const std::array<std::pair<Engine::Transform*, float>, 3> steps{
        {{small.ColoredPlateParent, 0.5f},
         {building.PlateParent, 0.4f},
         {small.BuildingParent, 0.4f}}};
    // Parts grow in list order, 1.3 seconds in all; a missing part is skipped and takes no time.
    for (const auto& [part, duration] : steps) {
        if (part == nullptr) {
            continue;
        }
        // Each frame adds its share of the duration: at 0.125 seconds a frame, a 0.5 second part
        // takes four steps of 0.25. The cap at 1 makes the last step evaluate the curve exactly at
        // its end.
        for (float t = 0.0f; t < 1.0f;) {
            co_await Engine::NextFrame();
            t = std::min(1.0f, t + static_cast<float>(Engine::Time::DeltaTime()) / duration);
            part->SetLocalScale(glm::vec3(curve != nullptr ? curve->Evaluate(t) : t));
        }
    }
}

}  // namespace Veltra::Systems
