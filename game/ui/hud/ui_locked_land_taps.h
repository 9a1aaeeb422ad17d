// UILockedLandTaps: a tap on the land of a region that is not the player's says, over the map,
// why it cannot be bought (as a tap on its padlock or price does).
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/object.h"
#include "engine/reactive/subscription_bag.h"
#include "engine/tasks/task.h"
#include "framework/utilities/mb_with_log.h"

namespace Veltra::Components {
class CRegion;
}

namespace Veltra::UI {

class UILockedLandTaps final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::UI::UILockedLandTaps, Brimlet::Utilities::MBWithLog)
public:
    // The region whose land holds the world point, or null.
    static Components::CRegion* RegionAt(glm::vec2 world);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Task<> Bind();
    void OnTap(glm::vec2 screen);

    Engine::SubscriptionBag _bindings;
};

}  // namespace Veltra::UI
