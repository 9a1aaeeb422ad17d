// Marks the object as surviving scene loads when created.
#include "framework/utilities/dont_destroy_on_scene_load.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace Brimlet::Utilities {

void DontDestroyOnSceneLoad::Awake() {
    Engine::SceneManager::DontDestroyOnLoad(GetGameObject());
}

}  // namespace Brimlet::Utilities
