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
#include "engine/ui/ui_icons.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_style.h"
#include "engine/ui/ui_text.h"
#include "framework/core/ui/pi_button.h"
#include "framework/core/ui/ui_config.h"
#include "framework/core/ui/ui_manager.h"
#include "framework/core/ui/ui_panel.h"
#include "framework/core/ui/ui_window.h"
#include "game/ui/ui_kit.h"
#include "game/ui/ui_transitions.h"

namespace Veltra::App {

// Builds a small demonstration UI and walks through it without a player. RegisterUIDemoScene
// registers the templates and a scene builder; when the scene loads, the builder makes a camera,
// an event system, the UI root with its manager, and the script object. The script shows the home
// window, shows and hides the reward popup, presses the shop button and cross-fades to the shop.
// The window and panel classes add no behaviour: they are distinct types by which the manager is
// asked for a screen.
class UIWDemoHome final : public Brimlet::Core::UI::UIWindow {
    ENGINE_TYPE(Veltra::App::UIWDemoHome, Brimlet::Core::UI::UIWindow)
};
class UIWDemoShop final : public Brimlet::Core::UI::UIWindow {
    ENGINE_TYPE(Veltra::App::UIWDemoShop, Brimlet::Core::UI::UIWindow)
};
// The script never asks for this panel by itself: the shop's template ties it to the shop window
// with AddAccompanyingPanel.
class UIPDemoShopHeader final : public Brimlet::Core::UI::UIWindowDependentPanel {
    ENGINE_TYPE(Veltra::App::UIPDemoShopHeader, Brimlet::Core::UI::UIWindowDependentPanel)
};
// Shown and hidden by the script with ShowPanel and HidePanel, while the home window is the
// current one.
class UIPDemoReward final : public Brimlet::Core::UI::UIPopUpPanel {
    ENGINE_TYPE(Veltra::App::UIPDemoReward, Brimlet::Core::UI::UIPopUpPanel)
};

namespace {
using namespace Engine;
using Brimlet::Core::UI::Manager::UIManager;
namespace Kit = Veltra::UI::Kit;

// The transition name handed to the manager. It differs from the name of the template,
// "UIDemoCrossFade", so the two must not be swapped.
constexpr const char* kCrossFade = "CrossFade";

// Every entity is its own canvas with a group, so that it can be faded and switched off.
void EntityParts(GameObject& go) {
    go.AddComponent<RectTransform>().Stretch();
    go.AddComponent<Canvas>();
    go.AddComponent<CanvasRaycaster>();
    go.AddComponent<CanvasGroup>();
}

GameObject& Background(Transform& parent, Color color) {
    GameObject& go = Kit::Fill(parent, "Background");
    go.AddComponent<UIImage>().Tint = color;
    return go;
}

// A card row of the shop: a resource icon, its name and a price button.
void ShopItem(Transform& parent, const std::string& name, UIIcon icon, Color iconTint, int price,
              float y) {
    // The placements here read as anchor, offset and size. The offset y is measured from the
    // middle of the parent, so a positive value lies above the centre.
    UIImage& card = Kit::Card(parent, name, {{0.5f, 0.5f}, {0.0f, y}, {900.0f, 220.0f}});
    Transform& row = card.GetGameObject().GetTransform();
    Kit::Card(row, "IconPlate", {{0.0f, 0.5f}, {40.0f, 0.0f}, {150.0f, 150.0f}},
              Kit::Palette::CardTint, 36.0f, {});
    // The icon is centred on its plate: the plate covers 40 to 190 from the left edge of the row
    // and the icon 65 to 165, which leaves 25 on both sides.
    Kit::Icon(row, "Icon", icon, {{0.0f, 0.5f}, {65.0f, 0.0f}, {100.0f, 100.0f}}, iconTint);
    // The title box runs from 230 to 610. The price button, 250 wide and 40 in from the right edge
    // of a 900 wide card, starts at 610 as well, so widening either one makes them overlap.
    GameObject& title = Kit::Box(row, "Title", {{0.0f, 0.5f}, {230.0f, 0.0f}, {380.0f, 120.0f}});
    Kit::Label(title.GetTransform(), "Label", name, TypeScale::Heading, Kit::Palette::Ink,
               TextAlignment::Left);
    auto& buy = Kit::Button(row, "Buy", {{1.0f, 0.5f}, {-40.0f, 0.0f}, {250.0f, 130.0f}},
                            std::to_string(price));
    Kit::Icon(buy.GetGameObject().GetTransform(), "Coin", UIIcon::Coin,
              {{0.0f, 0.5f}, {18.0f, 8.0f}, {64.0f, 64.0f}});
}

// Only stores the builders under their names; the objects are made when a template is used. The
// names have to agree with those in the UI configuration, so a rename must be made in both places.
void RegisterTemplates() {
    Templates::Register("UIDemoHome", [](GameObject& go) {
        EntityParts(go);
        go.AddComponent<UIWDemoHome>();
        Background(go.GetTransform(), Color::Hex(0x2F6FD0));
        UIImage& title = Kit::Card(go.GetTransform(), "Title",
                                   {{0.5f, 1.0f}, {0.0f, -160.0f}, {900.0f, 240.0f}});
        Kit::Label(title.GetGameObject().GetTransform(), "Label", "Home", TypeScale::Display);
        // One of each icon, on a strip, to see them together.
        UIImage& strip =
            Kit::Card(go.GetTransform(), "Icons", {{0.5f, 0.5f}, {0.0f, 120.0f}, {960.0f, 330.0f}},
                      Kit::Palette::Pill, 40.0f, {});
        const UIIcon icons[] = {UIIcon::Coin,  UIIcon::Star, UIIcon::Lock,  UIIcon::Electricity,
                                UIIcon::Water, UIIcon::Food, UIIcon::Check, UIIcon::Cross,
                                UIIcon::Arrow, UIIcon::Gear};
        // Paired with the icons by index, so a new icon needs a tint at the same position.
        const Color tints[] = {Color::White(),       Color::White(),       Color::White(),
                               Color::Hex(0xFFD23F), Color::Hex(0x4FC3F7), Color::Hex(0xFF7A59),
                               Kit::Palette::Green,  Kit::Palette::Red,    Color::White(),
                               Color::White()};
        // The count must match both arrays. Icons go five to a row, with i % 5 as the column and
        // the integer division i / 5 as the row: i = 7 is column 2 of row 1, at x = 40 + 360 = 400
        // and y = -30 - 150 = -180.
        for (int i = 0; i < 10; ++i) {
            Kit::Icon(strip.GetGameObject().GetTransform(), std::string(ToString(icons[i])),
                      icons[i],
                      {{0.0f, 1.0f},
                       {40.0f + 180.0f * static_cast<float>(i % 5), -30.0f - 150.0f * (i / 5)},
                       {120.0f, 120.0f}},
                      tints[i]);
        }
        GameObject& caption = Kit::Box(go.GetTransform(), "Caption",
                                       {{0.5f, 0.5f}, {0.0f, -170.0f}, {900.0f, 80.0f}});
        Kit::Label(caption.GetTransform(), "Label", "Tap the button to open the shop",
                   TypeScale::Body, Color::White())
            .ShadowTint = Kit::Palette::TextShadow;
        // The script finds this button by the name "ShopButton". Under another name it would
        // neither subscribe to the click nor show the press, though the shop would still open at
        // the end of the walk.
        Kit::Button(go.GetTransform(), "ShopButton",
                    {{0.5f, 0.0f}, {0.0f, 220.0f}, {640.0f, 180.0f}}, "Shop", Kit::Palette::Orange,
                    Kit::Palette::OrangeShadow);
        auto& off = Kit::Button(go.GetTransform(), "Locked",
                                {{0.5f, 0.0f}, {0.0f, 440.0f}, {460.0f, 140.0f}}, "Locked");
        // Nothing in the script turns this back on, so the button keeps its disabled look for the
        // whole demonstration.
        off.Interactable = false;
    });
    Templates::Register("UIDemoShop", [](GameObject& go) {
        EntityParts(go);
        // The header panel is declared on the window itself, so whoever shows the shop need not
        // know about it.
        go.AddComponent<UIWDemoShop>().AddAccompanyingPanel<UIPDemoShopHeader>();
        Background(go.GetTransform(), Color::Hex(0x1F7A4D));
        // The rows sit 280 apart, at 300, 20 and -260. With cards 220 high that leaves a gap of
        // 60, so a fourth row would go at -540.
        ShopItem(go.GetTransform(), "Road kit", UIIcon::Arrow, Kit::Palette::Blue, 120, 300.0f);
        ShopItem(go.GetTransform(), "Power plant", UIIcon::Electricity, Color::Hex(0xFFC400), 450,
                 20.0f);
        ShopItem(go.GetTransform(), "Water tower", UIIcon::Water, Color::Hex(0x29B6F6), 900,
                 -260.0f);
    });
    Templates::Register("UIDemoShopHeader", [](GameObject& go) {
        EntityParts(go);
        go.AddComponent<UIPDemoShopHeader>();
        UIImage& bar =
            Kit::Card(go.GetTransform(), "Bar", {{0.5f, 1.0f}, {0.0f, -40.0f}, {1000.0f, 170.0f}},
                      Kit::Palette::Pill, 85.0f, Shadows::Raised);
        Transform& row = bar.GetGameObject().GetTransform();
        Kit::Icon(row, "Coin", UIIcon::Coin, {{0.0f, 0.5f}, {40.0f, 0.0f}, {110.0f, 110.0f}});
        GameObject& amount =
            Kit::Box(row, "Amount", {{0.0f, 0.5f}, {180.0f, 0.0f}, {600.0f, 120.0f}});
        // A fixed text, as are the prices and the reward: no balance stands behind the
        // demonstration.
        Kit::Label(amount.GetTransform(), "Label", "1,250", TypeScale::Heading, Color::White(),
                   TextAlignment::Left);
    });
    Templates::Register("UIDemoReward", [](GameObject& go) {
        EntityParts(go);
        go.AddComponent<UIPDemoReward>();
        // The dimmed backdrop catches touches meant for the window below.
        Background(go.GetTransform(), Kit::Palette::Dim);
        UIImage& card =
            Kit::Card(go.GetTransform(), "Card", {{0.5f, 0.5f}, {0.0f, 0.0f}, {820.0f, 640.0f}});
        Transform& body = card.GetGameObject().GetTransform();
        GameObject& title =
            Kit::Box(body, "Title", {{0.5f, 1.0f}, {0.0f, -50.0f}, {760.0f, 100.0f}});
        Kit::Label(title.GetTransform(), "Label", "Daily reward", TypeScale::Title);
        Kit::Icon(body, "Coin", UIIcon::Coin, {{0.5f, 0.5f}, {-120.0f, 30.0f}, {160.0f, 160.0f}});
        GameObject& amount =
            Kit::Box(body, "Amount", {{0.5f, 0.5f}, {70.0f, 30.0f}, {300.0f, 140.0f}});
        Kit::Label(amount.GetTransform(), "Label", "+250", TypeScale::Display, Kit::Palette::Ink);
        // The script hides the popup after its own wait, whether or not this button is touched.
        Kit::Button(body, "Collect", {{0.5f, 0.0f}, {0.0f, 50.0f}, {520.0f, 160.0f}}, "Collect");
    });
    Templates::Register("UIDemoCrossFade", [](GameObject& go) {
        EntityParts(go);
        go.AddComponent<Veltra::UI::UITCrossFade>();
        // Holds the pointer while the fade runs.
        GameObject& blocker = GameObject::Create("Blocker", &go.GetTransform());
        blocker.AddComponent<RectTransform>().Stretch();
        // The tint is fully transparent, so the image shows nothing and is there for pointer hits
        // alone. Removing it as invisible would let touches through during the fade.
        blocker.AddComponent<UIImage>().Tint = Color::Clear();
    });
}

// Walks through the screens on a fixed schedule (so that headless frames show each state), and
// lets the home window's button open the shop when played by hand.
class UIDemoScript final : public Behaviour {
    ENGINE_TYPE(Veltra::App::UIDemoScript, Behaviour)
public:
    // Set by the scene builder right after the component is added. It has to be in place before
    // Play reads it, or the walk ends at once.
    Ref<UIManager> Manager;

protected:
    // Start does not wait for the walk; Play goes on as a task across many frames.
    void Start() override { RunParallel(Play(), this); }

private:
    Task<> Play() {
        UIManager* ui = Manager.Get();
        if (ui == nullptr) {
            co_return;
        }
        // The window has to be shown before it is resolved, because the button is looked up among
        // the children of its object.
        co_await ui->ShowWindow<UIWDemoHome>();
        UIWDemoHome* home = ui->ResolveUIEntity<UIWDemoHome>();
        Transform* shop =
            home != nullptr ? home->GetGameObject().GetTransform().Find("ShopButton") : nullptr;
        if (Button* button =
                shop != nullptr ? shop->GetGameObject().GetComponent<Button>() : nullptr) {
            // The subscription is kept in a member so that it lives on after this block, and a
            // click can open the shop at any point of the walk.
            _click = button->OnClickAsObservable().Subscribe([this] { OpenShop(); });
        }
        // The fixed waits are 0.5, 1.0, 0.4 and 0.15, together 2.05, and the time taken to show
        // and hide the screens comes on top. Changing one shifts every later state in headless
        // frames.
        co_await Delay(0.5);
        co_await ui->ShowPanel<UIPDemoReward>();
        co_await Delay(1.0);
        // The popup is looked up again after the wait instead of being assumed to exist; when it
        // is not found, there is nothing to hide.
        if (auto* reward = ui->ResolveUIEntity<UIPDemoReward>()) {
            co_await ui->HidePanel(reward);
        }
        // Held down for a moment, so that the press feedback shows before the shop opens.
        if (Button* button =
                shop != nullptr ? shop->GetGameObject().GetComponent<Button>() : nullptr) {
            // These calls set and clear the pressed state, and the shop is opened by the explicit
            // call below. The release must follow the press, or the button would stay held down.
            button->PointerPressed(true);
            co_await Delay(0.4);
            button->PointerPressed(false);
            co_await Delay(0.15);
        }
        // Called even when no button was found, so the walk reaches the shop in any case. If a
        // click has already opened it, the call does nothing.
        OpenShop();
    }
    // Reached from both the button's click and the end of Play, in either order. The flag lets
    // only the first caller through.
    void OpenShop() {
        UIManager* ui = Manager.Get();
        if (ui == nullptr || _shopOpened) {
            return;
        }
        // Set before the transition starts, so a click during the fade cannot start a second one.
        // It is never cleared, so the shop opens at most once for each script object.
        _shopOpened = true;
        RunParallel(ui->ShowWindowWithTransition<UIWDemoShop>(kCrossFade), this);
    }

    Subscription _click;
    bool _shopOpened = false;
};

}  // namespace

// The file path is worked out now and captured by value, because the scene builder runs later,
// when assetsDir may no longer exist. The configuration itself is read at each load of the scene.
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
        // The root stays inactive while its components are added and the manager is configured, so
        // that the manager comes to life with its settings in place. Activating it before
        // Configure would break that order.
        root.SetActive(false);
        root.AddComponent<RectTransform>().Stretch();
        root.AddComponent<Canvas>();
        root.AddComponent<CanvasScaler>();
        root.AddComponent<CanvasGroup>();
        auto& ui = root.AddComponent<UIManager>();
        Brimlet::Core::UI::Manager::UIManagerSettings settings;
        settings.Config = Brimlet::Core::UI::LoadUIConfig(file);
        settings.StartFaded = false;
        // The settings are moved into the manager, so every field has to be filled in before this
        // call.
        ui.Configure(std::move(settings));
        root.SetActive(true);

        // Made last, once the UI root is active, since the script starts asking the manager for
        // windows as soon as it runs.
        GameObject::Create("UIDemo").AddComponent<UIDemoScript>().Manager = &ui;
    });
}

}  // namespace Veltra::App
