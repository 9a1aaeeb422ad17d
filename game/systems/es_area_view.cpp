// Area colours by state, and the content of an area shown or hidden with it.
#include "game/systems/es_area_view.h"

#include <stdexcept>
#include <string>

#include "engine/core/precondition.h"
#include "engine/render/sprite_renderer.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_config.h"
#include "game/components/map_components.h"
#include "game/configs/core_config.h"
#include "game/utilities/map_materials.h"

namespace Veltra::Systems {

using Brimlet::Core::ManagersCore::Managers;
using Components::AreaState;
using Components::CArea;

// Turns an area's state into its look. Enabling finds the configuration manager and prepares the
// shared materials, and this has to be done before areas register, because an area that arrives
// without the manager is skipped. Each registered area then gets a subscription on its state that
// ends with its entity, and every distinct state goes through Show, which picks the fill and
// border materials by key and switches the area's cities, decor and resources on or off.
void ESAreaView::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CArea>();
}

Engine::Task<> ESAreaView::OnSystemEnable() {
    _managersResolved = co_await Managers::ResolveAllAsync(_mConfig);
    if (_managersResolved) {
        Utilities::MapMaterials::Prepare(_mConfig->Core());
    }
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
    using Utilities::MapMaterials;
    // The pointer is set here because OnEntityRegistered subscribes nothing until the manager was
    // found.
    const Configs::CoreConfig& core = _mConfig->Core();
    // The colours live in the shared materials, so that a colour scheme reaches every area.
    auto paint = [&area](const std::string& fill, const std::string& border) {
        if (area.StateSprite != nullptr) {
            area.StateSprite->SetSharedMaterial(MapMaterials::Find(fill));
            // White, so that the renderer's own tint adds nothing to the colour held by the
            // material.
            area.StateSprite->SetColor(Engine::Color::White());
        }
        if (area.StateBorderSprite != nullptr) {
            area.StateBorderSprite->SetSharedMaterial(MapMaterials::Find(border));
            area.StateBorderSprite->SetColor(Engine::Color::White());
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
            // Hidden leaves the paint and the content as they were.
            return;
        case AreaState::Unlocked: {
            // The cast would turn a negative number into a huge one, so the single check below
            // covers both ends: with 6 colours, 0 to 5 pass, while 6 and -1 get the inactive look.
            const auto index = static_cast<size_t>(area.ColorPaletteNumber);
            // A colour number past the palette keeps the area readable rather than crashing.
            if (index < core.MapAreaColors.size()) {
                paint(MapMaterials::AreaFill(index), MapMaterials::AreaBorder(index));
            } else {
                paint(MapMaterials::kInactiveFill, MapMaterials::kInactiveBorder);
            }
            showContent(true);
            return;
        }
        case AreaState::Locked:
        case AreaState::CanUnlockForMoney:
        case AreaState::CanUnlockForFree:
            paint(MapMaterials::kInactiveFill, MapMaterials::kInactiveBorder);
            // The three unbought states look alike on the map; what sets them apart is drawn on
            // the region's lock holder.
            showContent(false);
            return;
    }
    Engine::ThrowUnhandledValue("AreaState", state);
}

}  // namespace Veltra::Systems
