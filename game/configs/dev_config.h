// DevConfig: developer switches.
#pragma once

#include <tuple>

#include "engine/storage/json_fields.h"

namespace Veltra::Configs {

struct DevConfig {
    bool EnableDevPanel = false;
    bool SkipTutorial = false;
    bool DisableAds = false;  // reserved

    static constexpr auto JsonFields() {
        using Engine::Json::Field;
        return std::make_tuple(Field("EnableDevPanel", &DevConfig::EnableDevPanel),
                               Field("SkipTutorial", &DevConfig::SkipTutorial),
                               Field("DisableAds", &DevConfig::DisableAds));
    }
};

// An empty holder that must still be present.
struct CameraConfig {
    static constexpr auto JsonFields() { return std::tuple<>(); }
};

}  // namespace Veltra::Configs
