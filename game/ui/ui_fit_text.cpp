// UIFitText: the label's size follows the length of its text.
#include "game/ui/ui_fit_text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/ui_text.h"

namespace Veltra::UI {
namespace {
// The widest average advance of the bold face's digits and short suffixes, in ems.
constexpr float kEmPerCharacter = 0.72f;
// Below this the text is no longer readable on a phone.
constexpr int kSmallest = 20;
}  // namespace

int UIFitText::FittingSize(size_t characters, float maxWidth, int baseSize) {
    if (characters == 0) {
        return baseSize;
    }
    const float fits = maxWidth / (kEmPerCharacter * static_cast<float>(characters));
    return std::clamp(static_cast<int>(std::floor(fits)), std::min(kSmallest, baseSize), baseSize);
}

void UIFitText::Awake() {
    _label = GetGameObject().GetComponent<Engine::UIText>();
    if (Engine::UIText* label = _label.Get()) {
        _baseSize = label->FontSize;
        Fit();
    } else {
        LogError("No label to fit");
    }
}

void UIFitText::LateUpdate() {
    Engine::UIText* label = _label.Get();
    if (label != nullptr && label->Text != _fitted) {
        Fit();
    }
}

void UIFitText::Fit() {
    Engine::UIText& label = *_label.Get();
    _fitted = label.Text;
    label.FontSize = FittingSize(_fitted.size(), MaxWidth, _baseSize);
}

}  // namespace Veltra::UI
