// UIPOffScreenObjectPointers: arrows at the edge of the pointers area towards map objects that
// are out of it, from a pool that grows ten arrows at a time.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "framework/core/ui/ui_panel.h"
#include "game/ui/panels/ui_element_off_screen_object_pointer.h"

namespace Engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace Engine

namespace Brimlet::Core::UI {
class UIWindow;
}

namespace Veltra::UI {

class UIPOffScreenObjectPointers final : public Brimlet::Core::UI::UIWindowDependentPanel {
    ENGINE_TYPE(Veltra::UI::UIPOffScreenObjectPointers, Brimlet::Core::UI::UIWindowDependentPanel)
public:
    static constexpr int kGrowBy = 10;

    // Set by the template: makes one arrow under the given parent.
    std::function<UIElementOffScreenObjectPointer&(Engine::Transform&)> _pointerPrefab;
    Engine::RectTransform* _pointersParent = nullptr;

    void ActivatePointerTo(const Engine::Transform& target,
                           const PointerData* pointerData = nullptr);
    void DeactivatePointerTo(const Engine::Transform& target);

    UIElementOffScreenObjectPointer* PointerOf(const Engine::Transform& target) const;
    size_t PoolSize() const { return _existingPointers.size(); }
    const std::vector<UIElementOffScreenObjectPointer*>& Pointers() const {
        return _existingPointers;
    }
    const ViewportBox& AreaViewportBounds() const { return _pointersAreaViewportBounds; }

protected:
    Engine::Task<> OnCreation() override;
    void OnShowBegin() override;
    void OnHideEnd() override;

private:
    // Measures the area when it has not been, or when the panel's or the area's size changed
    // since (a resized window); a measurement of an area without size is tried again later.
    void Measure();
    UIElementOffScreenObjectPointer* FreePointer();

    Engine::Camera* _camera = nullptr;
    ViewportBox _pointersAreaViewportBounds;
    glm::vec2 _pointersAreaSize{0.0f};
    bool _isInitialized = false;
    glm::vec2 _measuredPanelSize{0.0f};
    glm::vec2 _measuredAreaSize{0.0f};
    std::vector<UIElementOffScreenObjectPointer*> _existingPointers;
    std::unordered_map<const Engine::Transform*, UIElementOffScreenObjectPointer*> _activePointers;
};

}  // namespace Veltra::UI
