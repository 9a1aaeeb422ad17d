// MCamera: the orthographic map camera - drag pan and pinch (or wheel) zoom of the empty map,
// clamping into the continent's bounds, smooth flights, the continent border fade, and closing
// the map popups when the empty map is touched.
#pragma once

#include <functional>
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/object.h"
#include "engine/reactive/observable_value.h"
#include "engine/reactive/signal.h"
#include "engine/reactive/subscription_bag.h"
#include "engine/tasks/routine.h"
#include "framework/core/managers/manager.h"

namespace Engine {
class Camera;
class Material;
class Transform;
class PointerEventData;
}  // namespace Engine

namespace Brimlet::Modules::Input {
class Triggerable;
}

namespace Brimlet::Core::UI::Manager {
class UIManager;
}

namespace Veltra::Components {
class CContinent;
}

namespace Veltra::Interfaces {
class IFocusablePopup;
}

namespace Veltra::AppManagers {

// What the camera's scene object is set up with; give it before the object wakes.
struct MCameraSettings {
    Engine::Ref<Engine::Camera> MainCamera;
    // A full-screen layer behind the UI and behind every map object.
    Brimlet::Modules::Input::Triggerable* InputCatcher = nullptr;
    glm::vec2 MinMaxContinentSelectZoomSize{2.0f, 10.0f};
    glm::vec4 ContinentSelectCameraBoundsRect{-10.0f, -10.0f, 20.0f, 20.0f};  // x, y, w, h
    // -2 moves the map exactly with the finger; positive values move the camera with it.
    float PanSpeed = 1.0f;
    float ZoomSpeed = 1.0f;
    // One mouse-wheel notch zooms like a pinch whose finger distance changes by this fraction.
    float WheelNotchRatio = 0.1f;
    Components::CContinent* StartContinent = nullptr;
    std::shared_ptr<Engine::Material> BorderSdfMaterial;
    // False where there is no map to fly to (the kit arena's follow camera).
    bool FlyToStartArea = true;
};

class MCamera final : public Brimlet::Core::ManagersCore::Manager<MCamera> {
    ENGINE_TYPE(Veltra::AppManagers::MCamera, Brimlet::Core::ManagersCore::Manager<MCamera>)
public:
    using Completion = std::function<void()>;

    explicit MCamera(MCameraSettings settings) : _settings(std::move(settings)) {}

    // The border material's float that the fade animates: 1 hides the borders, 0 shows them.
    static constexpr const char* kFadeOutFactor = "_FadeOutFactor";

    // True while a smooth move or zoom runs; panning, pinching and MoveSmoothlyTo wait for it.
    bool CameraIsControlled = false;
    // A tap on the bare map (no drag, no building under it), at its screen point.
    Engine::Signal<glm::vec2> OnMapTapped;

    Engine::Camera* MainCamera() const { return _settings.MainCamera.Get(); }
    Engine::Transform* CamTrans() const;
    float OrthographicSize() const { return _cameraOrthoSize.Value(); }
    glm::vec2 MinMaxZoomSize() const { return _minMaxZoomSize; }
    glm::vec4 CameraBoundsRect() const { return _cameraBoundsRect; }
    const std::shared_ptr<Engine::Material>& BorderSdfMaterial() const {
        return _settings.BorderSdfMaterial;
    }

    void SetCameraParamsAndZoomToContinent(Components::CContinent* continent, glm::vec3 targetPos);
    void MoveSmoothlyTo(glm::vec3 targetPos, float duration, bool clamp);
    void ZoomSmoothlyTo(float targetZoom, float duration, bool clamp);
    void MoveAndZoomSmoothlyTo(glm::vec3 targetPos, float targetZoom, float duration, bool clamp,
                               Completion onComplete = nullptr);
    // Moves just enough that the popup, pinned at `targetPos`, fits inside its limit zone.
    void MoveSmoothlyToInGamePopup(const Interfaces::IFocusablePopup& popup, glm::vec3 targetPos);
    void SetMaterialsToSelection(bool selection);

    // The input the catcher and the frame hook turn into camera motion; public so that the
    // same paths can be driven directly.
    void Pan(glm::vec2 deltaPixels);
    void ZoomByRatio(float ratio);
    void CloseInGamePopups();
    // `p` with the view of the current size kept inside the current bounds; z unchanged.
    glm::vec3 ClampIntoBounds(glm::vec3 p) const;

protected:
    Engine::Task<> ManagerInitialization() override;
    void OnManagerDisable() override;

private:
    void FrameInput();
    float Aspect() const;
    float Ease(float t) const;
    void SetSize(float size) { _cameraOrthoSize.SetValue(size); }
    Engine::Routine LerpMoveTo(glm::vec3 target, float duration, bool clamp, Completion onEnd);
    Engine::Routine LerpZoomTo(float target, float duration, bool clamp, Completion onEnd);
    void RunMove(Engine::Routine routine);

    MCameraSettings _settings;
    Engine::ObservableValue<float> _cameraOrthoSize{0.0f};
    Engine::SubscriptionBag _camMoveDisposable;
    float _lastFingerDistance = 0.0f;
    glm::vec2 _minMaxZoomSize{0.0f};
    glm::vec4 _cameraBoundsRect{0.0f};
    Brimlet::Core::UI::Manager::UIManager* _uiManager = nullptr;
    int _fadeFactorId = -1;
};

}  // namespace Veltra::AppManagers
