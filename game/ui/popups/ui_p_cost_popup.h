// UIPCostPopup: the road price shown over the target building while a road is dragged, with the
// road's resource and whether the money covers it.
#pragma once

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/reactive/serialized_map.h"
#include "engine/reactive/subscription_bag.h"
#include "engine/render/color.h"
#include "framework/core/ui/ui_panel.h"
#include "game/components/enums.h"
#include "game/interfaces/i_in_game_popup.h"

namespace Engine {
class Camera;
class GameObject;
class RectTransform;
class Sprite;
class UIImage;
class UIText;
}  // namespace Engine

namespace Veltra::AppManagers {
class MData;
class MMeta;
}  // namespace Veltra::AppManagers

namespace Veltra::UI {

using ResourceLabelDictionary =
    Engine::SerializedMap<Components::ResourceType, Engine::GameObject*>;

class UIPCostPopup final : public Brimlet::Core::UI::UISelfDependentPanel,
                           public Interfaces::IInGamePopup {
    ENGINE_TYPE(Veltra::UI::UIPCostPopup, Brimlet::Core::UI::UISelfDependentPanel)
public:
    // The layout's parts and looks, set by the popup's template.
    Engine::RectTransform* PivotParent = nullptr;
    // The price card and its pointer, laid out hanging above the point by the template.
    Engine::RectTransform* Bubble = nullptr;
    Engine::RectTransform* Tail = nullptr;
    Engine::UIImage* TailImage = nullptr;
    std::shared_ptr<Engine::Sprite> TailUpSprite;
    ResourceLabelDictionary LabelDictionary;
    Engine::UIImage* StatusIcon = nullptr;
    Engine::UIText* CostLabel = nullptr;
    std::shared_ptr<Engine::Sprite> EnoughMoneySprite;
    std::shared_ptr<Engine::Sprite> NotEnoughMoneySprite;
    Engine::Color EnoughMoneySpriteColor = Engine::Color::White();
    Engine::Color EnoughMoneyLabelColor = Engine::Color::White();
    Engine::Color NotEnoughMoneyColor = Engine::Color::White();

    // Pins the popup on `position`, shows `cost` for a road of `type`, and shows the popup.
    void SetPopup(glm::vec3 position, double cost, Components::ResourceType type);
    // True while the card hangs under its point, because above it the HUD would cover it.
    bool HangsBelow() const { return _below; }

protected:
    Engine::Task<> OnCreation() override;
    void OnHideBegin() override;

private:
    struct Hang {
        glm::vec2 PivotPivot{0.5f, 0.0f};
        glm::vec2 BubbleAnchor{0.5f, 1.0f};
        glm::vec2 TailAnchor{0.5f, 0.0f};
        glm::vec2 TailPosition{0.0f};
        std::shared_ptr<Engine::Sprite> TailSprite;
    };
    // Keeps the card on screen near the side edges: how far it moves from over its point.
    float SideShift(float pointX, float areaWidth) const;
    void KeepClearOfTheHud();
    void ApplyHang(const Hang& hang);

    bool _below = false;
    bool _aboveRead = false;
    Hang _above;
    bool _prevEnoughMoney = false;
    Engine::SubscriptionBag _costUpdateDisposable;
    Engine::Camera* _mainCam = nullptr;
    AppManagers::MMeta* _mMeta = nullptr;
    AppManagers::MData* _mData = nullptr;
};

}  // namespace Veltra::UI
