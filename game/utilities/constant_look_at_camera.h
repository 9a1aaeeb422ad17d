// ConstantLookAtCamera: keeps its object turned the way the map camera looks, so that map
// sprites and labels face the player.
#pragma once

#include <memory>

#include <vector>

#include "engine/reactive/subscription_bag.h"
#include "engine/render/color.h"
#include "framework/utilities/mb_with_log.h"

namespace Engine {
class Material;
}

namespace Veltra::Utilities {

class ConstantLookAtCamera final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::Utilities::ConstantLookAtCamera, Brimlet::Utilities::MBWithLog)
public:
    bool Turning() const { return _turning; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Face();

    Engine::SubscriptionBag LifetimeDisposables;
    // Ends a resolve still waiting when the object is disabled.
    std::shared_ptr<bool> _enabledToken;
    bool _turning = false;
};

// Drawing settings of a sprite group; nothing reads them yet.
class SpriteOrderer final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::Utilities::SpriteOrderer, Brimlet::Utilities::MBWithLog)
public:
    int _orderOffset = 0;
    std::shared_ptr<Engine::Material> _sdfMaterial;
    std::vector<Engine::Color> _setColors;
    float _setColorsAlpha = 1.0f;
};

}  // namespace Veltra::Utilities
