// A map camera over a small continent, with the data managers and the game's UI manager, so
// that the camera, its input catcher and the map popups can be driven frame by frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/input/backdrop_raycaster.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/input/pointer_event_dispatcher.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_config.h"
#include "framework/core/ui/ui_manager.h"
#include "framework/modules/input/triggerable.h"
#include "game/app_managers/m_camera.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/components/map_components.h"
#include "game/configs/config_set.h"
#include "game/ui/popups/popup_templates.h"
#include "game/ui/popups/ui_p_city_upgrade_popup.h"
#include "game/ui/popups/ui_p_cost_popup.h"
#include "game/utilities/animation_curves/curves.h"

namespace CameraTest {

using namespace Engine;
using namespace Veltra::AppManagers;
using namespace Veltra::Components;
using Brimlet::Core::UI::Manager::UIManager;

// Continent bounds x -10..10, y -10..10, zoom 2..8, default zoom 4; the start area's picture
// is the square 2..4 x 1..3, so the start flight ends on (3, 2).
struct CameraFixture : ::testing::Test {
    // The x and y are the middle of the start area's square. The z is the depth the camera is
    // created at, which the flight leaves alone.
    static constexpr glm::vec3 kStartTarget{3.0f, 2.0f, -20.0f};

    // Builds the map, the camera and the input catcher but no managers. Those come with Start(),
    // so a test can still change `settings`, `continent` or the configs in between.
    CameraFixture() {
        // Touches are given in pixels, so the screen size is fixed to make them mean the same in
        // each test.
        Screen::Set(540, 960);
        Input::Reset();
        SettingsStore::Install(std::make_unique<MemoryKeyValueStore>());
        std::vector<std::string> errors;
        configs = Veltra::Configs::LoadConfigSet(VELTRA_ASSETS_DIR, errors);
        EXPECT_TRUE(errors.empty());
        Veltra::Configs::RegisterAsAssets(configs);
        Veltra::Utilities::AnimationCurves::Curves::WriteStaticFields();
        // The templates receive a bare pointer to the core config, which `configs` keeps owning,
        // so that member has to outlive them.
        Veltra::UI::RegisterPopupTemplates(configs.Core.get());

        GameObject& map = GameObject::Create("Map");
        continent = &map.AddComponent<CContinent>();
        continent->MinMaxZoomSize = {2.0f, 8.0f};
        continent->DefaultZoom = 4.0f;
        // Given as corner and size: from -10 and a width of 20 the range runs to 10.
        continent->CameraBoundsRect = {-10.0f, -10.0f, 20.0f, 20.0f};
        GameObject& regionObject = GameObject::Create("Region", &map.GetTransform());
        region = &regionObject.AddComponent<CRegion>();
        region->UniqueID = 1;
        continent->StartRegion = region;
        GameObject& areaObject = GameObject::Create("Area", &regionObject.GetTransform());
        area = &areaObject.AddComponent<CArea>();
        GameObject& fill = GameObject::Create("Fill", &areaObject.GetTransform());
        area->StateSprite = &fill.AddComponent<SpriteRenderer>();
        const std::vector<glm::vec2> square{{2, 1}, {4, 1}, {4, 3}, {2, 3}};
        area->StateSprite->SetShape(square);

        GameObject& cameraObject = GameObject::Create("Main Camera");
        // The camera starts away from the target (3, 2) and at size 6 where the default zoom is 4,
        // so the start flight has to change both position and zoom.
        cameraObject.GetTransform().SetPosition({0.0f, 0.0f, -20.0f});
        camera = &cameraObject.AddComponent<Camera>();
        camera->SetOrthographicSize(6.0f);
        GameObject::Create("EventSystem").AddComponent<EventSystem>();
        GameObject& catcherObject = GameObject::Create("InputCatcher");
        catcherObject.AddComponent<BackdropRaycaster>();
        catcherObject.AddComponent<PointerEventDispatcher>();
        catcher = &catcherObject.AddComponent<Brimlet::Modules::Input::Triggerable>();

        settings.MainCamera = camera;
        settings.InputCatcher = catcher;
        // Zoom 1..20 and bounds -40..40 are both wider than the continent's own limits, so a test
        // can tell which of the two sets is in force.
        settings.MinMaxContinentSelectZoomSize = {1.0f, 20.0f};
        settings.ContinentSelectCameraBoundsRect = {-40.0f, -40.0f, 80.0f, 80.0f};
        settings.PanSpeed = -2.0f;
        settings.ZoomSpeed = 1.0f;
        settings.StartContinent = continent;
        settings.BorderSdfMaterial = border;
    }
    // The templates are cleared here, while `configs` is still alive, because members are
    // destroyed only after this body. Input and the settings store are static and would otherwise
    // carry over into the next test.
    ~CameraFixture() override {
        Input::Reset();
        Templates::Clear();
        SettingsStore::Install(nullptr);
    }

    // The UI, the data managers, then the camera manager; a few frames for all to register.
    void Start(bool withUI = true) {
        // Without the UI `ui` stays null, and Popup() and Shown() are written to cope with that.
        if (withUI) {
            GameObject& root = GameObject::Create("UI");
            // Inactive until Configure() has run, so that the manager wakes up with its settings
            // in place.
            root.SetActive(false);
            root.AddComponent<RectTransform>().Stretch();
            root.AddComponent<Canvas>();
            root.AddComponent<CanvasScaler>().MatchWidthOrHeight = 0.5f;
            root.AddComponent<CanvasGroup>();
            ui = &root.AddComponent<UIManager>();
            Brimlet::Core::UI::Manager::UIManagerSettings s;
            s.Config = Brimlet::Core::UI::LoadUIConfig(std::string(VELTRA_ASSETS_DIR) +
                                                       "/ui/UIConfig.json");
            s.StartFaded = false;
            ui->Configure(std::move(s));
            root.SetActive(true);
        }
        GameObject& managers = GameObject::Create("Managers");
        // The start continent, region and area must be set before the managers wake up, so all
        // three components are activated together afterwards.
        managers.SetActive(false);
        config = &managers.AddComponent<MConfig>(configs);
        config->StartContinent = continent;
        config->StartRegion = region;
        config->StartArea = area;
        data = &managers.AddComponent<MData>();
        managers.AddComponent<MMeta>();
        managers.SetActive(true);
        // Created after the data managers are active. The settings are handed over here, so
        // changes to them belong before Start().
        GameObject& cameraManager = GameObject::Create("CameraManager");
        cameraManager.SetActive(false);
        mCamera = &cameraManager.AddComponent<MCamera>(settings);
        cameraManager.SetActive(true);
        runtime.RunFrames(3);
    }

    // Call it after Start(). At 60 frames a second this is a little over 3.6 s.
    void FinishStartFlight() { runtime.RunFrames(220); }

    // One frame with the given input fed before it.
    void Frame(const std::function<void()>& feed = nullptr) {
        // Opens the input frame before anything is fed, so that the events belong to the frame
        // Step() then runs.
        Input::BeginFrame();
        // The default argument makes an empty function, and calling that would throw.
        if (feed) {
            feed();
        }
        runtime.Step();
    }
    // A finger down at `from`, moved over `steps` frames to `to`, and lifted there.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 6) {
        // Takes `steps` + 2 frames, 8 by default. From x 0 to 120 in 6 steps the finger moves 20
        // pixels a frame. The last move lands on `to`, so lifting there adds no further movement.
        Frame([&] { Input::FeedTouchDown(1, from); });
        for (int i = 1; i <= steps; ++i) {
            const glm::vec2 p = from + (to - from) * (static_cast<float>(i) / steps);
            Frame([&] { Input::FeedTouchMove(1, p); });
        }
        Frame([&] { Input::FeedTouchUp(1, to); });
    }
    void Tap(glm::vec2 at) {
        // Down and up come in separate frames at the same point, with no move between them.
        Frame([&] { Input::FeedTouchDown(1, at); });
        Frame([&] { Input::FeedTouchUp(1, at); });
    }

    // The camera object has no parent, so its local position is also its position in the world.
    glm::vec3 CameraPosition() const { return camera->GetTransform().LocalPosition(); }
    float Size() const { return camera->OrthographicSize(); }

    // Gives null when Start() has not run or ran without the UI, so the result needs a check
    // before use.
    template <class T>
    T* Popup() const {
        return ui != nullptr ? ui->ResolveUIEntity<T>() : nullptr;
    }
    // A popup that cannot be resolved counts as not shown, so false does not tell a closed popup
    // from an absent one.
    template <class T>
    bool Shown() const {
        T* popup = Popup<T>();
        return popup != nullptr && popup->IsOpen().Value();
    }

    Runtime runtime;
    // Built before the constructor body runs, so it also holds what the setup logs.
    LogCapture log;
    Veltra::Configs::ConfigSet configs;
    CContinent* continent = nullptr;
    CRegion* region = nullptr;
    CArea* area = nullptr;
    Camera* camera = nullptr;
    Brimlet::Modules::Input::Triggerable* catcher = nullptr;
    std::shared_ptr<Material> border = std::make_shared<Material>("BorderSdf");
    MCameraSettings settings;
    // This and the manager pointers below are null until Start() fills them in. They don't own
    // what they point to.
    UIManager* ui = nullptr;
    MConfig* config = nullptr;
    MData* data = nullptr;
    MCamera* mCamera = nullptr;
};

}  // namespace CameraTest
