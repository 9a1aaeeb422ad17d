// DontDestroyOnSceneLoad: keeps its object alive across scene loads.
#pragma once

#include "engine/core/component.h"

namespace Brimlet::Utilities {

class DontDestroyOnSceneLoad : public Engine::Behaviour {
    ENGINE_TYPE(Brimlet::Utilities::DontDestroyOnSceneLoad, Engine::Behaviour)
protected:
    void Awake() override;
};

}  // namespace Brimlet::Utilities
