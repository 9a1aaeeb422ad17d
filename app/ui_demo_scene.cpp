// The UI demonstration scene: templates of its screens and the script that walks through them.
#include "app/ui_demo_scene.h"

#include <filesystem>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/input/event_system.h"
#include "engine/render/camera.h"
#include "engine/tasks/run_parallel.h"
#include "engine/tasks/waits.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_raycaster.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "framework/core/ui/ui_config.h"
#include "framework/core/ui/ui_manager.h"
#include "framework/core/ui/ui_panel.h"
#include "framework/core/ui/ui_window.h"
#include "game/ui/ui_transitions.h"

namespace Veltra::App {

class UIWDemoHome final : public Brimlet::Core::UI::UIWindow {
    ENGINE_TYPE(Veltra::App::UIWDemoHome, Brimlet::Core::UI::UIWindow)
};
class UIWDemoShop final : public Brimlet::Core::UI::UIWindow {
    ENGINE_TYPE(Veltra::App::UIWDemoShop, Brimlet::Core::UI::UIWindow)
};
class UIPDemoShopHeader final : public Brimlet::Core::UI::UIWindowDependentPanel {
    ENGINE_TYPE(Veltra::App::UIPDemoShopHeader, Brimlet::Core::UI::UIWindowDependentPanel)
};
class UIPDemoReward final : public Brimlet::Core::UI::UIPopUpPanel {
    ENGINE_TYPE(Veltra::App::UIPDemoReward, Brimlet::Core::UI::UIPopUpPanel)
};

namespace {
using namespace Engine;
using Brimlet::Core::UI::Manager::UIManager;

constexpr const char* kCrossFade = "CrossFade";

// Every entity is its own canvas with a group, so that it can be faded and switched off.
void EntityParts(GameObject& go) {
    go.AddComponent<RectTransform>().Stretch();
    go.AddComponent<Canvas>();
    go.AddComponent<CanvasRaycaster>();
    go.AddComponent<CanvasGroup>();
}

// A rectangle in canvas units (1080 x 1920 reference), anchored at `anchor` of its parent.
GameObject& Box(Transform& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                glm::vec2 size, Color color) {
    GameObject& go = GameObject::Create(name, &parent);
    auto& rt = go.AddComponent<RectTransform>();
    rt.AnchorMin = rt.AnchorMax = rt.Pivot = anchor;
    rt.AnchoredPosition = position;
    rt.SizeDelta = size;
    go.AddComponent<UIImage>().Tint = color;
    return go;
}

GameObject& Background(Transform& parent, Color color) {
    GameObject& go = GameObject::Create("Background", &parent);
    go.AddComponent<RectTransform>().Stretch();
    go.AddComponent<UIImage>().Tint = color;
    return go;
}

void Label(Transform& parent, const std::string& text, int size, Color color) {
    GameObject& go = GameObject::Create("Label", &parent);
    go.AddComponent<RectTransform>().Stretch();
    auto& label = go.AddComponent<UIText>();
    label.Text = text;
    label.FontSize = size;
    label.Tint = color;
}

void RegisterTemplates() {
    const Color ink{0.12f, 0.12f, 0.16f, 1.0f};
    Templates::Register("UIDemoHome", [ink](GameObject& go) {
        EntityParts(go);
        go.AddComponent<UIWDemoHome>();
        Background(go.GetTransform(), {0.16f, 0.32f, 0.62f, 1.0f});
        GameObject& title = Box(go.GetTransform(), "Title", {0.5f, 1.0f}, {0.0f, -160.0f},
                                {900.0f, 200.0f}, {0.95f, 0.95f, 0.98f, 1.0f});
        Label(title.GetTransform(), "Home", 110, ink);
        GameObject& shop = Box(go.GetTransform(), "ShopButton", {0.5f, 0.0f}, {0.0f, 220.0f},
                               {600.0f, 180.0f}, {0.98f, 0.72f, 0.18f, 1.0f});
        shop.AddComponent<Button>();
        Label(shop.GetTransform(), "Shop", 90, ink);
    });
    Templates::Register("UIDemoShop", [ink](GameObject& go) {
        EntityParts(go);
        go.AddComponent<UIWDemoShop>().AddAccompanyingPanel<UIPDemoShopHeader>();
        Background(go.GetTransform(), {0.12f, 0.48f, 0.30f, 1.0f});
        const char* items[] = {"Road kit", "Power plant", "Water tower"};
        for (int i = 0; i < 3; ++i) {
            GameObject& item = Box(go.GetTransform(), items[i], {0.5f, 0.5f},
                                   {0.0f, 300.0f - 300.0f * static_cast<float>(i)},
                                   {860.0f, 240.0f}, {0.93f, 0.97f, 0.93f, 1.0f});
            Label(item.GetTransform(), items[i], 80, ink);
        }
    });
    Templates::Register("UIDemoShopHeader", [](GameObject& go) {
        EntityParts(go);
        go.AddComponent<UIPDemoShopHeader>();
        GameObject& bar = Box(go.GetTransform(), "Bar", {0.5f, 1.0f}, {0.0f, 0.0f},
                              {1080.0f, 260.0f}, {0.86f, 0.40f, 0.12f, 1.0f});
        Label(bar.GetTransform(), "Coins 1,250", 90, Color::White());
    });
    Templates::Register("UIDemoReward", [ink](GameObject& go) {
        EntityParts(go);
        go.AddComponent<UIPDemoReward>();
        // The dimmed backdrop catches touches meant for the window below.
        Background(go.GetTransform(), {0.0f, 0.0f, 0.0f, 0.55f});
        GameObject& card = Box(go.GetTransform(), "Card", {0.5f, 0.5f}, {0.0f, 0.0f},
                               {800.0f, 560.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
        Label(card.GetTransform(), "Daily reward", 90, ink);
    });
    Templates::Register("UIDemoCrossFade", [](GameObject& go) {
        EntityParts(go);
        go.AddComponent<Veltra::UI::UITCrossFade>();
        // Holds the pointer while the fade runs.
        GameObject& blocker = GameObject::Create("Blocker", &go.GetTransform());
        blocker.AddComponent<RectTransform>().Stretch();
        blocker.AddComponent<UIImage>().Tint = Color::Clear();
    });
}

// Walks through the screens on a fixed schedule (so that headless frames show each state), and
// lets the home window's button open the shop when played by hand.
class UIDemoScript final : public Behaviour {
    ENGINE_TYPE(Veltra::App::UIDemoScript, Behaviour)
public:
    Ref<UIManager> Manager;

protected:
    void Start() override { RunParallel(Play(), this); }

private:
    Task<> Play() {
        UIManager* ui = Manager.Get();
        if (ui == nullptr) {
            co_return;
        }
        co_await ui->ShowWindow<UIWDemoHome>();
        UIWDemoHome* home = ui->ResolveUIEntity<UIWDemoHome>();
        Transform* shop =
            home != nullptr ? home->GetGameObject().GetTransform().Find("ShopButton") : nullptr;
        if (Button* button =
                shop != nullptr ? shop->GetGameObject().GetComponent<Button>() : nullptr) {
            _click = button->OnClickAsObservable().Subscribe([this] { OpenShop(); });
        }
        co_await Delay(0.5);
        co_await ui->ShowPanel<UIPDemoReward>();
        co_await Delay(1.0);
        if (auto* reward = ui->ResolveUIEntity<UIPDemoReward>()) {
            co_await ui->HidePanel(reward);
        }
        OpenShop();
    }
    void OpenShop() {
        UIManager* ui = Manager.Get();
        if (ui == nullptr || _shopOpened) {
            return;
        }
        _shopOpened = true;
        RunParallel(ui->ShowWindowWithTransition<UIWDemoShop>(kCrossFade), this);
    }

    Subscription _click;
    bool _shopOpened = false;
};

}  // namespace

void RegisterUIDemoScene(const std::string& assetsDir) {
    RegisterTemplates();
    const std::filesystem::path file =
        std::filesystem::path(assetsDir) / "ui" / "UIDemoConfig.json";
    SceneManager::RegisterScene(kUIDemoScene, [file](Scene&) {
        GameObject& cam = GameObject::Create("Camera");
        cam.GetTransform().SetLocalPosition({0.0f, 0.0f, -20.0f});
        cam.AddComponent<Camera>();
        GameObject::Create("EventSystem").AddComponent<EventSystem>();

        GameObject& root = GameObject::Create("UI");
        root.SetActive(false);
        root.AddComponent<RectTransform>().Stretch();
        root.AddComponent<Canvas>();
        root.AddComponent<CanvasScaler>();
        root.AddComponent<CanvasGroup>();
        auto& ui = root.AddComponent<UIManager>();
        Brimlet::Core::UI::Manager::UIManagerSettings settings;
        settings.Config = Brimlet::Core::UI::LoadUIConfig(file);
        settings.StartFaded = false;
        ui.Configure(std::move(settings));
        root.SetActive(true);

        GameObject::Create("UIDemo").AddComponent<UIDemoScript>().Manager = &ui;
    });
}

}  // namespace Veltra::App
