// The shipped main scene's camera and map popups: the start flight from the whole continent to
// the start area, then the continent's limits; both popups made from the UI configuration.
#include <gtest/gtest.h>

#include <glm/common.hpp>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "game/app_managers/m_camera.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_vibrations.h"
#include "game/components/map_components.h"
#include "game/scenes/main_scene.h"
#include "game/ui/popups/ui_p_city_upgrade_popup.h"
#include "game/ui/popups/ui_p_cost_popup.h"
#include "tests/support/log_switch.h"

namespace {
using namespace Engine;
using namespace Veltra::AppManagers;
using Brimlet::Core::ManagersCore::Managers;

// Loads the real main scene and checks its start at set moments of one continuous run. The
// managers are resolved once the scene has started, and MConfig supplies the continent and the
// start area that the camera's state is compared with. Early on the camera must be under control
// and zoomed out, then the borders fade in, and at the end the camera must have the continent's
// own zoom and limits. The frame counts add up, 5, 35, 65 and 220, so changing one moves every
// later check.
TEST(MainSceneCamera, FliesFromTheWholeContinentToTheStartAreaWithThePopupsReady) {
    const TestSupport::LogSwitchKept logSwitch;  // start-up may switch the log off
    Screen::Set(540, 960);
    // Installed before the scene loads, so that start-up works on a new store in memory and not on
    // settings saved by an earlier run.
    SettingsStore::Install(std::make_unique<MemoryKeyValueStore>());
    {
        // The inner block destroys the runtime, and the scene with it, before the store is taken
        // away at the end.
        Runtime runtime;
        LogCapture log;
        Veltra::Scenes::RegisterMainScene(VELTRA_ASSETS_DIR);
        ASSERT_TRUE(SceneManager::LoadScene(Veltra::Scenes::kMainSceneName));
        runtime.RunFrames(5);
        MCamera* camera = Managers::Resolve<MCamera>();
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(Managers::Resolve<MVibrations>(), nullptr);
        const Veltra::Components::CContinent* continent =
            Managers::Resolve<MConfig>()->StartContinent.Get();
        ASSERT_NE(continent, nullptr);
        EXPECT_TRUE(camera->CameraIsControlled);
        EXPECT_GT(camera->OrthographicSize(), continent->DefaultZoom);
        // Only a difference is asked for during the flight; the same bounds must match exactly
        // once it has ended.
        EXPECT_NE(camera->CameraBoundsRect(), continent->CameraBoundsRect);
        // The borders are drawn with the material the camera fades, and are fading in.
        const std::shared_ptr<Material>& borderMaterial = camera->BorderSdfMaterial();
        ASSERT_NE(borderMaterial, nullptr);
        ASSERT_FALSE(continent->CountryBorderSRs.empty());
        for (const SpriteRenderer* border : continent->CountryBorderSRs) {
            // Compares the pointers, not the contents: the borders share one material, so a single
            // opacity fades them all.
            EXPECT_EQ(border->SharedMaterial(), borderMaterial);
        }
        EXPECT_EQ(borderMaterial->FadeOutProperty(), Material::PropertyToID("_FadeOutFactor"));
        EXPECT_LT(borderMaterial->Opacity(), 0.2f);
        runtime.RunFrames(30);
        EXPECT_GT(borderMaterial->Opacity(), 0.2f);
        EXPECT_LT(borderMaterial->Opacity(), 0.8f);
        runtime.RunFrames(30);
        // Compared exactly: the fade has to finish on 1 and not merely come near it.
        EXPECT_EQ(borderMaterial->Opacity(), 1.0f);

        runtime.RunFrames(155);
        EXPECT_FALSE(camera->CameraIsControlled);
        EXPECT_EQ(camera->OrthographicSize(), continent->DefaultZoom);
        EXPECT_EQ(camera->CameraBoundsRect(), continent->CameraBoundsRect);
        EXPECT_EQ(camera->MinMaxZoomSize(), continent->MinMaxZoomSize);
        // The start area's middle is in the middle of the screen.
        const auto* area = Managers::Resolve<MConfig>()->StartArea.Get();
        ASSERT_NE(area, nullptr);
        const auto& shape = area->StateSprite->Shape();
        // The box starts from the first point, not from zero, which would pull the origin into it.
        // Points (2, 1), (4, 1) and (4, 5) give a middle of (3, 3); starting at zero, lo would
        // stay (0, 0) and the middle would be (2, 2.5).
        glm::vec2 lo = shape.front();
        glm::vec2 hi = shape.front();
        for (const glm::vec2& p : shape) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        const glm::vec3 middle = camera->MainCamera()->WorldToScreenPoint(
            area->StateSprite->GetTransform().Position() + glm::vec3((lo + hi) * 0.5f, 0.0f));
        // Half of the 540 by 960 screen set at the top, give or take a pixel.
        EXPECT_NEAR(middle.x, 270.0f, 1.0f);
        EXPECT_NEAR(middle.y, 480.0f, 1.0f);

        auto* ui = Managers::Resolve<Brimlet::Core::UI::Manager::UIManager>();
        ASSERT_NE(ui, nullptr);
        EXPECT_NE(ui->ResolveUIEntity<Veltra::UI::UIPCityUpgradePopup>(), nullptr);
        EXPECT_NE(ui->ResolveUIEntity<Veltra::UI::UIPCostPopup>(), nullptr);
        // The message is evaluated only when the check fails, so the first element is read only
        // when there is one.
        EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << log.Messages(LogLevel::Error)[0];
    }
    SettingsStore::Install(nullptr);
}

}  // namespace
