// UICanvasFit: the scaler's match follows the screen's shape.
#include "game/ui/ui_canvas_fit.h"

#include "engine/core/game_object.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas_scaler.h"

namespace Veltra::UI {

namespace {
// Sets the canvas scaler's match from the screen's current shape: Awake finds the scaler on the
// same object, and Awake and each Update go through Apply, which hands the live screen size and
// the scaler's reference resolution to MatchFor.
constexpr float kHalfway = 0.5f;
constexpr float kWidth = 0.0f;
}  // namespace

// For a 1080 x 1920 reference, a 1080 x 2400 screen gives 2073600 < 2592000 and matches the width;
// a screen of the reference's own shape ties and stays halfway.
float UICanvasFit::MatchFor(float screenWidth, float screenHeight, float referenceWidth,
                            float referenceHeight) {
    if (screenWidth <= 0.0f || screenHeight <= 0.0f || referenceWidth <= 0.0f ||
        referenceHeight <= 0.0f) {
        return kHalfway;
    }
    // Cross-multiplied: narrower than the reference's shape.
    return screenWidth * referenceHeight < referenceWidth * screenHeight ? kWidth : kHalfway;
}

void UICanvasFit::Awake() {
    _scaler = GetGameObject().GetComponent<Engine::CanvasScaler>();
    if (_scaler.Get() == nullptr) {
        LogError("UICanvasFit needs a CanvasScaler on the same object.");
        return;
    }
    Apply();
}

// A window can be resized at any frame.
void UICanvasFit::Update() {
    Apply();
}

void UICanvasFit::Apply() {
    Engine::CanvasScaler* scaler = _scaler.Get();
    // Met on each frame if Awake found no scaler; the error is logged there, once.
    if (scaler == nullptr) {
        return;
    }
    scaler->MatchWidthOrHeight = MatchFor(
        static_cast<float>(Engine::Screen::Width()), static_cast<float>(Engine::Screen::Height()),
        scaler->ReferenceResolution.x, scaler->ReferenceResolution.y);
}

}  // namespace Veltra::UI
