// UISafeArea: fits its own rect to the device's safe area once, when created.
#pragma once

#include <glm/vec4.hpp>

#include "engine/core/object.h"
#include "framework/utilities/mb_with_log.h"

namespace Engine {
class RectTransform;
}

namespace Veltra::UI {

class UISafeArea final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::UI::UISafeArea, Brimlet::Utilities::MBWithLog)
protected:
    void Awake() override;

private:
    Engine::Ref<Engine::RectTransform> _panel;
    glm::vec4 _safeAreaRect{0.0f};
};

}  // namespace Veltra::UI
