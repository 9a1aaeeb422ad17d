// CanvasScaler: the scale factor for the current screen.
#include "engine/ui/canvas_scaler.h"

#include <cmath>

#include "engine/render/screen.h"

namespace Engine {

float CanvasScaler::ScaleFactor() const {
    if (ReferenceResolution.x <= 0.0f || ReferenceResolution.y <= 0.0f) {
        return 1.0f;
    }
    // A log blend keeps a half-way match symmetric between a wider and a taller screen.
    const float w = std::log2(static_cast<float>(Screen::Width()) / ReferenceResolution.x);
    const float h = std::log2(static_cast<float>(Screen::Height()) / ReferenceResolution.y);
    return std::exp2(w + (h - w) * MatchWidthOrHeight);
}

}  // namespace Engine
