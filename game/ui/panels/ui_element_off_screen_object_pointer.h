// UIElementOffScreenObjectPointer: an arrow at the edge of the pointers area that points to a
// map object while the object is outside the area, fading in and out as it leaves and returns.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/color.h"
#include "framework/utilities/mb_with_log.h"

namespace Engine {
class Camera;
class CanvasGroup;
class RectTransform;
class Sprite;
class Transform;
class UIImage;
class UIText;
}  // namespace Engine

namespace Veltra::UI {

struct PointerData {
    std::shared_ptr<Engine::Sprite> TargetSprite;
    std::optional<Engine::Color> TargetColor;
    std::optional<std::string> TargetLabel;
};

// The pointers area in viewport coordinates: centre and size (z unused).
struct ViewportBox {
    glm::vec3 Center{0.5f, 0.5f, 0.0f};
    glm::vec3 Size{1.0f, 1.0f, 0.0f};
    bool Contains(glm::vec3 p) const {
        return p.x >= Center.x - Size.x * 0.5f && p.x <= Center.x + Size.x * 0.5f &&
               p.y >= Center.y - Size.y * 0.5f && p.y <= Center.y + Size.y * 0.5f;
    }
};

class UIElementOffScreenObjectPointer final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::UI::UIElementOffScreenObjectPointer, Brimlet::Utilities::MBWithLog)
public:
    // Parts, set by the template.
    Engine::CanvasGroup* _visiblePartCG = nullptr;
    Engine::RectTransform* _nonRotatingPart = nullptr;
    Engine::UIImage* _iconImage = nullptr;
    Engine::UIImage* _coloredPI = nullptr;
    Engine::UIText* _labelText = nullptr;
    // Turned by picking its picture (the UI draws rectangles upright).
    Engine::UIImage* _arrowImage = nullptr;
    float _fadeDuration = 0.2f;

    void Init(Engine::Camera* cam, ViewportBox viewportBounds, glm::vec2 areaSize);
    void SetupPointerView(const PointerData& data);
    void AttachTo(const Engine::Transform& target);
    // Fades out, then switches the arrow's object off.
    void DeactivatePointer();

    bool IsVisible() const { return _isVisible; }
    float Alpha() const;
    // Degrees about the screen normal, from up towards the object.
    float Rotation() const { return _rotation; }
    Engine::RectTransform* PointerRT() const { return _pointerRT; }
    // What the arrow follows; null while it is free or fading out.
    const Engine::Transform* Target() const { return _target; }

    // Where the arrow sits (relative to the area's centre) and how it turns, for an object at
    // viewport point `p`.
    static glm::vec2 EdgePlacement(glm::vec3 p, const ViewportBox& box, glm::vec2 areaSize);
    static float SignedAngleFromUp(glm::vec2 d);
    // The offset of `p` from the box's centre as the screen shows it, in the area's UI units:
    // a viewport unit across and one up differ on any screen that is not square.
    static glm::vec2 ScreenOffset(glm::vec3 p, const ViewportBox& box, glm::vec2 areaSize);

protected:
    void Awake() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void Show();
    void Hide();
    void StartFade(float target, float duration);
    // True when the running fade ended in this step.
    bool StepFade(float dt);
    void SetAlpha(float alpha);
    void Place();
    void PlaceLabel();

    Engine::RectTransform* _pointerRT = nullptr;
    Engine::Camera* _cam = nullptr;
    ViewportBox _viewportBounds;
    glm::vec2 _areaSize{0.0f};
    bool _isVisible = false;
    float _rotation = 0.0f;
    const Engine::Transform* _target = nullptr;
    glm::vec3 _rememberedPosition{0.0f};
    std::optional<bool> _onScreen;  // the last value passed on
    bool _dying = false;
    // The running fade: a parameter rising by frame time / duration over a clamped blend.
    bool _fading = false;
    bool _hideWhenFaded = false;
    float _fadeFrom = 0.0f;
    float _fadeTo = 0.0f;
    float _fadeT = 0.0f;
    float _fadeLength = 0.0f;
};

}  // namespace Veltra::UI
