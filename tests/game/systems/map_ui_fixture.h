// The small map of MapFixture with what the player's map actions need around it: a camera
// manager, the game's UI with its map popups, and vibrations recorded on a phone-like device.
#pragma once

#include <string>

#include "engine/input/backdrop_raycaster.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/services/haptics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "framework/core/ui/ui_config.h"
#include "framework/core/ui/ui_manager.h"
#include "game/app_managers/m_camera.h"
#include "game/app_managers/m_vibrations.h"
#include "game/ui/popups/popup_templates.h"
#include "game/ui/popups/ui_p_city_upgrade_popup.h"
#include "game/ui/popups/ui_p_cost_popup.h"
#include "tests/game/systems/map_systems_fixture.h"

namespace MapTest {

// Adds the UI, a camera and recorded haptics around the small map, so tests can act on it as a
// player would. A test calls StartWithUi in place of Start, since it calls Start itself once the
// UI and camera managers are active. Tests then turn buildings into screen points, look up popups
// by type and count the haptics played.
struct MapUiFixture : MapFixture {
    MapUiFixture() {
        Screen::Set(540, 960);
        // Input and haptics are static state shared between tests, so they are reset here and
        // again in the destructor.
        Input::Reset();
        Haptics::ClearPlayed();
        Haptics::SetRichSupported(true);
        // The base constructor has already loaded configs, so Core is available here.
        Veltra::UI::RegisterPopupTemplates(configs.Core.get());
    }
    ~MapUiFixture() override {
        Input::Reset();
        Haptics::SetRichSupported(false);
    }

    // The camera looks at the origin; then the managers and systems of MapFixture::Start.
    void StartWithUi() {
        GameObject& root = GameObject::Create("UI");
        // Inactive until Configure has run, so the UI manager does not become active without its
        // settings.
        root.SetActive(false);
        root.AddComponent<RectTransform>().Stretch();
        root.AddComponent<Canvas>();
        root.AddComponent<CanvasScaler>().MatchWidthOrHeight = 0.5f;
        root.AddComponent<CanvasGroup>();
        ui = &root.AddComponent<Brimlet::Core::UI::Manager::UIManager>();
        Brimlet::Core::UI::Manager::UIManagerSettings s;
        s.Config =
            Brimlet::Core::UI::LoadUIConfig(std::string(VELTRA_ASSETS_DIR) + "/ui/UIConfig.json");
        s.StartFaded = false;
        ui->Configure(std::move(s));
        root.SetActive(true);

        GameObject& cameraObject = GameObject::Create("Main Camera");
        cameraObject.GetTransform().SetPosition({0.0f, 0.0f, -20.0f});
        camera = &cameraObject.AddComponent<Camera>();
        camera->SetOrthographicSize(5.0f);
        GameObject& catcherObject = GameObject::Create("InputCatcher");
        catcherObject.AddComponent<BackdropRaycaster>();
        catcherObject.AddComponent<PointerEventDispatcher>();
        MCameraSettings settings;
        settings.MainCamera = camera;
        // The settings must be complete before MCamera is added, because they are passed to its
        // constructor.
        settings.InputCatcher = &catcherObject.AddComponent<Brimlet::Modules::Input::Triggerable>();
        GameObject& cameraManager = GameObject::Create("CameraManager");
        cameraManager.SetActive(false);
        mCamera = &cameraManager.AddComponent<MCamera>(settings);
        cameraManager.AddComponent<MVibrations>(Veltra::Configs::TryLoadVibrationsConfig(
            std::string(VELTRA_ASSETS_DIR) + "/configs/VibrationsConfig.json"));
        cameraManager.SetActive(true);
        Start();
        RunSeconds(4.0);  // the camera's start flight; the UI creates its entities
        // The start flight may leave the camera elsewhere; putting it back gives ScreenOf the same
        // view in each test.
        camera->GetTransform().SetPosition({0.0f, 0.0f, -20.0f});
        // Drops whatever was played during the start, so PlayedPresets counts only what the test
        // causes.
        Haptics::ClearPlayed();
    }

    // Uses the camera's current position, so a point taken before the camera moves is out of date
    // afterwards.
    glm::vec2 ScreenOf(const CBuilding& b) const {
        const glm::vec3 p = camera->WorldToScreenPoint(b.GetTransform().Position());
        return {p.x, p.y};
    }
    template <class T>
    T* Popup() const {
        return ui->ResolveUIEntity<T>();
    }
    int PlayedPresets(HapticType type) const {
        int n = 0;
        for (const HapticRequest& r : Haptics::Played()) {
            // The kind is checked first, so requests of other kinds are not counted whatever their
            // Preset holds.
            n += r.What == HapticRequest::Kind::Preset && r.Preset == type ? 1 : 0;
        }
        return n;
    }

    Brimlet::Core::UI::Manager::UIManager* ui = nullptr;
    Camera* camera = nullptr;
    MCamera* mCamera = nullptr;
};

}  // namespace MapTest
