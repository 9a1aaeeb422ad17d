// ESRoadBuilding: the drag between a producing building and a consumer, either way - hover
// tracking, the selection line, the pair rules, the price, and the road built on release.
#pragma once

#include <array>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/input/pointer_event_data.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics_2d.h"
#include "framework/core/ecs/on_entity_system.h"
#include "game/components/enums.h"

namespace Engine {
class LineRenderer;
}
namespace Brimlet::Core::UI::Manager {
class UIManager;
}
namespace Veltra::UI {
class UIPCostPopup;
class UIPCityUpgradePopup;
}  // namespace Veltra::UI
namespace Veltra::AppManagers {
class MCamera;
class MConfig;
class MData;
class MMeta;
class MPool;
class MRoadBuilder;
}  // namespace Veltra::AppManagers
namespace Veltra::Components {
class CBuilding;
class CCity;
class CSmallResource;
}  // namespace Veltra::Components

namespace Veltra::Systems {

class ESRoadBuilding final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESRoadBuilding, Brimlet::Core::ECS::OnEntitySystem)
public:
    static constexpr int kHitBufferSize = 16;
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

    // Scene tuning.
    bool CanBuildToExistingResources = false;  // a city may take a second road of a type
    float LineOffset = 0.575f;                 // gap between the source and the line's start
    float CircleCastSize = 0.15f;
    float RoadZ = 0.15f;  // depth of the selection line's points
    float DragVibroDelay = 0.25f;
    Engine::LayerMask CityMask = Engine::LayerMask::All();
    Engine::LayerMask BlockerMask = Engine::LayerMask::None();

    // What a drag from `source` onto `target` would do. Invalid pairs leave everything null.
    struct PairRule {
        bool Valid = false;
        Components::CBuilding* DrawnEnd = nullptr;   // where the selection line ends
        Components::CBuilding* PricedEnd = nullptr;  // priced as source -> this
        Components::CBuilding* RoadA = nullptr;      // the road a release builds
        Components::CBuilding* RoadB = nullptr;
        Components::CCity* Connects = nullptr;  // marked connected for Type on release
        Components::ResourceType Type = Components::ResourceType::Empty;
    };
    static PairRule DecidePair(Components::CBuilding& source, Components::CBuilding& target,
                               bool canBuildToExistingResources);

    // Widths, tiling, line offset and cast size follow the continent's scale.
    void ApplyContinentScale(float scale);

    // Read by dumps and tests.
    Components::CBuilding* TargetEntity() const { return _targetEntity.Get(); }
    Components::CBuilding* HoveredEntity() const { return _hoveredEntity.Get(); }
    int ColEnteredCount() const { return _colEnteredCount; }
    double CurrentCost() const { return _currentCost; }
    const std::vector<Engine::LineRenderer*>& SelectionLines() const { return _selectionLines; }

protected:
    Engine::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;
    void OnEntityUnregistered(Brimlet::Core::ECS::Entity& entity) override;

private:
    void HoverIn(Components::CBuilding& building);
    void HoverOut(Components::CBuilding& building);
    // `pressed` is where the drag began: a producer, or a city for a drag the other way.
    void DragStep(const Engine::PointerEventData& pointer, Components::CBuilding& pressed);
    void DragEnd(Components::CBuilding& pressed);
    void TurnOffSelection();
    void DrawSelectionLine(const glm::vec3& from, const glm::vec3& to);
    void ResetDrag();
    void ShowCostPopup(const glm::vec3& position, double cost, Components::ResourceType type);
    void HideCostPopup();
    // What a release would build; nothing changes until the road exists.
    struct Release {
        Components::CBuilding* RoadA = nullptr;
        Components::CBuilding* RoadB = nullptr;
        Components::ResourceType Type = Components::ResourceType::Empty;
        Components::CCity* Connects = nullptr;            // marked connected for the type
        Components::CSmallResource* TakesType = nullptr;  // an empty small resource dropped on
    };
    // False when the release builds nothing (the pair refused after all).
    bool PlanRelease(Components::CBuilding& source, Components::CBuilding& target,
                     Release& release) const;

    AppManagers::MCamera* _mCamera = nullptr;
    AppManagers::MPool* _mPool = nullptr;
    AppManagers::MConfig* _mConfig = nullptr;
    AppManagers::MData* _mData = nullptr;
    AppManagers::MMeta* _mMeta = nullptr;
    AppManagers::MRoadBuilder* _mRoadBuilder = nullptr;
    Brimlet::Core::UI::Manager::UIManager* _uiManager = nullptr;
    UI::UIPCostPopup* _costPopup = nullptr;
    UI::UIPCityUpgradePopup* _cityUpgradePopup = nullptr;
    bool _managersResolved = false;  // every manager above was found
    // What the cost popup shows, while it is open.
    glm::vec3 _popupPosition{0.0f};
    double _popupCost = -1.0;
    Components::ResourceType _popupType = Components::ResourceType::Empty;

    std::vector<Engine::LineRenderer*> _selectionLines;
    Engine::Ref<Components::CBuilding> _targetEntity;
    Engine::Ref<Components::CBuilding> _hoveredEntity;
    int32_t _colEnteredCount = 0;
    std::array<Engine::RaycastHit2D, kHitBufferSize> _hitResults{};
    double _currentCost = 0.0;
    std::array<glm::vec3, 2> _linePoints{};
    float _selectionCurveDefaultWidth = 0.0f;
    float _selectionCurveDefaultTiling = 1.0f;
    float _selectionDefaultLineOffset = 0.0f;
    float _selectionDefaultCircleCastSize = 0.0f;
};

}  // namespace Veltra::Systems
