// UICanvasFit: keeps a root canvas's layout inside the screen's width on tall, narrow phones.
#pragma once

#include "engine/core/object.h"
#include "framework/utilities/mb_with_log.h"

namespace Engine {
class CanvasScaler;
}

namespace Veltra::UI {

class UICanvasFit final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::UI::UICanvasFit, Brimlet::Utilities::MBWithLog)
public:
    // Halfway between width and height suits both window shapes, but on a screen narrower than
    // the reference (a 20:9 phone) it would make the canvas narrower than the layout, and the
    // panels along the top would run into each other: there the width is matched.
    static float MatchFor(float screenWidth, float screenHeight, float referenceWidth,
                          float referenceHeight);

protected:
    void Awake() override;
    void Update() override;

private:
    void Apply();

    Engine::Ref<Engine::CanvasScaler> _scaler;
};

}  // namespace Veltra::UI
