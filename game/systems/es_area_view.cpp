// Area colours by state, and the content of an area shown or hidden with it.
#include "game/systems/es_area_view.h"

#include <stdexcept>

#include "engine/render/sprite_renderer.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_config.h"
#include "game/components/map_components.h"
#include "game/configs/core_config.h"

namespace Veltra::Systems {

using Brimlet::Core::ManagersCore::Managers;
using Components::AreaState;
using Components::CArea;

void ESAreaView::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CArea>();
}

Engine::Task<> ESAreaView::OnSystemEnable() {
    _managersResolved = co_await Managers::ResolveAllAsync(_mConfig);
}

void ESAreaView::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    if (!_managersResolved) {
        return;
    }
    CArea& area = *entity.EComponent<CArea>();
    AddToEntityDisposable(entity, area.CurrentState.AsObservable().DistinctUntilChanged().Subscribe(
                                      [this, &area](const AreaState& v) { Show(area, v); }));
}

void ESAreaView::Show(CArea& area, AreaState state) const {
    const Configs::CoreConfig& core = _mConfig->Core();
    auto paint = [&area](const Configs::AreaColors& colors) {
        if (area.StateSprite != nullptr) {
            area.StateSprite->SetColor(colors.StateColor);
        }
        if (area.StateBorderSprite != nullptr) {
            area.StateBorderSprite->SetColor(colors.BorderColor);
        }
    };
    auto showContent = [&area](bool shown) {
        for (Components::CCity* city : area.Cities) {
            city->GetGameObject().SetActive(shown);
        }
        for (Engine::SpriteRenderer* decor : area.DecorSprites) {
            decor->GetGameObject().SetActive(shown);
        }
        for (Components::CResource* resource : area.Resources) {
            resource->GetGameObject().SetActive(shown);
        }
    };
    switch (state) {
        case AreaState::Hidden:
            return;
        case AreaState::Unlocked: {
            const auto index = static_cast<size_t>(area.ColorPaletteNumber);
            // A colour number past the palette keeps the area readable rather than crashing.
            paint(index < core.MapAreaColors.size() ? core.MapAreaColors[index]
                                                    : core.MapInactiveColors);
            showContent(true);
            return;
        }
        case AreaState::Locked:
        case AreaState::CanUnlockForMoney:
        case AreaState::CanUnlockForFree:
            paint(core.MapInactiveColors);
            showContent(false);
            return;
    }
    throw std::out_of_range("v");
}

}  // namespace Veltra::Systems
