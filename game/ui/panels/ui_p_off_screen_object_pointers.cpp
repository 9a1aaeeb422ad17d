// Off-screen pointers panel: the area measured once, the pool, activation and release.
#include "game/ui/panels/ui_p_off_screen_object_pointers.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/reactive/timers.h"
#include "engine/ui/rect_transform.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_camera.h"

namespace Veltra::UI {

// Lends arrows from a pool to map objects and keeps each arrow informed of the area it may move
// in. The arrows found under the pointers parent at creation are switched off and form the first
// pool. Measure turns the area into viewport bounds and passes them on through Init, while
// ActivatePointerTo takes a free arrow and attaches it. An arrow is free when its object is
// inactive, so a released one returns to the pool only once its fade has switched it off.
// _activePointers, keyed by the target's address, holds the arrow now attached to each object.
Engine::Task<> UIPOffScreenObjectPointers::OnCreation() {
    using Brimlet::Core::ManagersCore::Managers;
    AppManagers::MCamera* const camera = co_await Managers::ResolveAsync<AppManagers::MCamera>();
    if (camera != nullptr) {
        _camera = camera->MainCamera();
    }
    if (_pointersParent != nullptr) {
        Engine::Transform& parent = _pointersParent->GetGameObject().GetTransform();
        for (int i = 0; i < parent.ChildCount(); ++i) {
            Engine::GameObject& child = parent.GetChild(i).GetGameObject();
            if (auto* pointer = child.GetComponent<UIElementOffScreenObjectPointer>()) {
                _existingPointers.push_back(pointer);
                child.SetActive(false);
            }
        }
    }
}

void UIPOffScreenObjectPointers::OnShowBegin() {
    // Measured at once so the bounds don't wait for the first late update; the subscription then
    // follows later size changes.
    Measure();
    ShowtimeDisposables.Add(
        Engine::EveryFrame(Engine::LoopTiming::LateUpdate).Subscribe([this](const int64_t&) {
            Measure();
        }));
}

// Switches every arrow off without a fade and forgets the targets, so they have to be activated
// again for the next showing.
void UIPOffScreenObjectPointers::OnHideEnd() {
    for (UIElementOffScreenObjectPointer* pointer : _existingPointers) {
        pointer->GetGameObject().SetActive(false);
    }
    _activePointers.clear();
}

void UIPOffScreenObjectPointers::Measure() {
    if (_pointersParent == nullptr) {
        return;
    }
    const auto* own = GetGameObject().GetComponent<Engine::RectTransform>();
    if (own == nullptr) {
        return;
    }
    // The area relative to the panel's rectangle, both in screen pixels, then as fractions.
    const Engine::UIRect panel = own->ScreenRect();
    const Engine::UIRect area = _pointersParent->ScreenRect();
    const glm::vec2 size = panel.Size();
    // A panel not laid out yet leaves the earlier values alone, and the next call tries again.
    if (size.x <= 0.0f || size.y <= 0.0f) {
        return;
    }
    // Makes the call in every frame cheap: arrows are initialised again only after a size has
    // changed.
    if (_isInitialized && size == _measuredPanelSize && area.Size() == _measuredAreaSize) {
        return;
    }
    _isInitialized = true;
    _measuredPanelSize = size;
    _measuredAreaSize = area.Size();
    // For a panel of 1000 by 2000 pixels at the origin and an area from (100, 200) to (900, 1800),
    // min is 0.1 and max 0.9 on both axes, giving centre 0.5 and size 0.8.
    const glm::vec2 min = (area.Min - panel.Min) / size;
    const glm::vec2 max = (area.Max - panel.Min) / size;
    _pointersAreaViewportBounds.Center = {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, 0.0f};
    _pointersAreaViewportBounds.Size = {max.x - min.x, max.y - min.y, 0.0f};
    const float scale =
        _pointersParent->ScaleFactor() > 0.0f ? _pointersParent->ScaleFactor() : 1.0f;
    _pointersAreaSize = area.Size() / scale;
    for (UIElementOffScreenObjectPointer* pointer : _existingPointers) {
        pointer->Init(_camera, _pointersAreaViewportBounds, _pointersAreaSize);
    }
}

UIElementOffScreenObjectPointer* UIPOffScreenObjectPointers::FreePointer() {
    while (true) {
        for (UIElementOffScreenObjectPointer* pointer : _existingPointers) {
            if (!pointer->GetGameObject().ActiveSelf()) {
                // Switched on before it is returned, so the next search passes over it.
                pointer->GetGameObject().SetActive(true);
                return pointer;
            }
        }
        if (!_pointerPrefab || _pointersParent == nullptr) {
            LogError("No arrow template to grow the pool.");
            return nullptr;
        }
        for (int i = 0; i < kGrowBy; ++i) {
            UIElementOffScreenObjectPointer& made =
                _pointerPrefab(_pointersParent->GetGameObject().GetTransform());
            // A new arrow gets the current bounds here, because Measure returns early while the
            // sizes stay the same. It is then switched off so that the next pass of the outer loop
            // finds it free.
            made.Init(_camera, _pointersAreaViewportBounds, _pointersAreaSize);
            made.GetGameObject().SetActive(false);
            _existingPointers.push_back(&made);
        }
    }
}

void UIPOffScreenObjectPointers::ActivatePointerTo(const Engine::Transform& target,
                                                   const PointerData* pointerData) {
    // Brings the bounds up to date before an arrow is made or attached.
    Measure();
    // A second request for the same object keeps its arrow and at most changes the look; null data
    // changes nothing.
    if (auto it = _activePointers.find(&target); it != _activePointers.end()) {
        if (pointerData != nullptr) {
            it->second->SetupPointerView(*pointerData);
        }
        return;
    }
    UIElementOffScreenObjectPointer* pointer = FreePointer();
    if (pointer == nullptr) {
        return;
    }
    if (pointerData != nullptr) {
        pointer->SetupPointerView(*pointerData);
    }
    pointer->AttachTo(target);
    _activePointers.emplace(&target, pointer);
}

void UIPOffScreenObjectPointers::DeactivatePointerTo(const Engine::Transform& target) {
    auto it = _activePointers.find(&target);
    if (it == _activePointers.end()) {
        return;
    }
    it->second->DeactivatePointer();
    // Forgotten at once although the arrow is still fading, so activating the same object again
    // meanwhile takes another arrow.
    _activePointers.erase(it);
}

// Null for an object without an attached arrow, including one whose arrow is still fading out.
UIElementOffScreenObjectPointer* UIPOffScreenObjectPointers::PointerOf(
    const Engine::Transform& target) const {
    auto it = _activePointers.find(&target);
    return it != _activePointers.end() ? it->second : nullptr;
}

}  // namespace Veltra::UI
