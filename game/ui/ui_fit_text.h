// UIFitText: keeps a label's text within a width by lowering its font size as the text grows
// (a level or an amount with more digits), and back up to the size it was made with.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "framework/utilities/mb_with_log.h"

namespace Engine {
class UIText;
}

namespace Veltra::UI {

class UIFitText final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::UI::UIFitText, Brimlet::Utilities::MBWithLog)
public:
    // Canvas units the text may take; set by the template.
    float MaxWidth = 100.0f;

    // The size that fits `characters` of bold text in `maxWidth`, at most `baseSize`.
    static int FittingSize(size_t characters, float maxWidth, int baseSize);

protected:
    void Awake() override;
    // After every script has written the frame's text, before it is drawn.
    void LateUpdate() override;

private:
    void Fit();

    Engine::Ref<Engine::UIText> _label;
    int _baseSize = 0;
    std::string _fitted;
};

}  // namespace Veltra::UI
