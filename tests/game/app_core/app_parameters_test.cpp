// The application switches are published when the scene's objects are created.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/app_core/app_parameters.h"

namespace {
using namespace Engine;
using Veltra::AppCore::AppParameters;

TEST(AppParameters, PublishedBeforeAnyFirstFrameHandlerRuns) {
    Runtime runtime;
    struct Reader : Behaviour {
        bool* Seen;
        explicit Reader(bool* s) : Seen(s) {}
        void Start() override { *Seen = AppParameters::LoadLevelInMenu(); }
    };
    bool seenAtStart = false;
    SceneManager::RegisterScene("MainScene", [&](Scene& scene) {
        // The reader comes first in the scene: creation still precedes every first frame.
        scene.CreateGameObject("Reader").AddComponent<Reader>(&seenAtStart);
        scene.CreateGameObject("AppParameters").AddComponent<AppParameters>(true, true);
    });
    SceneManager::LoadScene("MainScene");
    runtime.Step();
    EXPECT_TRUE(seenAtStart);
    EXPECT_TRUE(AppParameters::DisableMultitouch());
}

}  // namespace
