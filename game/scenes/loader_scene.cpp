// The loading screen: the game's name, a coin and the animated "Loading" text, above everything
// the main scene draws until it fades.
#include "game/scenes/loader_scene.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "game/app_core/app_loader.h"
#include "game/scenes/main_scene.h"
#include "game/ui/ui_canvas_fit.h"
#include "game/ui/ui_kit.h"

namespace Veltra::Scenes {
namespace {

namespace Kit = UI::Kit;

void BuildLoaderScene(Engine::Scene& scene) {
    Engine::GameObject& root = scene.CreateGameObject("AppLoader");
    root.SetActive(false);
    root.AddComponent<Engine::RectTransform>().Stretch();
    // Above the main scene's UI, which starts under it.
    root.AddComponent<Engine::Canvas>().SortingOrder = 1000;
    root.AddComponent<Engine::CanvasScaler>();
    root.AddComponent<UI::UICanvasFit>();
    root.AddComponent<Engine::CanvasGroup>();
    Engine::Transform& t = root.GetTransform();
    Kit::Fill(t, "Background").AddComponent<Engine::UIImage>().Tint = Engine::Color::Hex(0x2F6FD0);
    Kit::Icon(t, "Coin", Engine::UIIcon::Coin, {{0.5f, 0.5f}, {0.0f, 220.0f}, {220.0f, 220.0f}});
    Engine::GameObject& title =
        Kit::Box(t, "Title", {{0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 160.0f}});
    Kit::Label(title.GetTransform(), "Label", "Veltra", Engine::TypeScale::Display,
               Engine::Color::White())
        .ShadowTint = Kit::Palette::TextShadow;
    Engine::GameObject& loading =
        Kit::Box(t, "Loading", {{0.5f, 0.0f}, {0.0f, 260.0f}, {600.0f, 90.0f}});
    // Left-aligned in a fixed box, so the dots grow without the word moving.
    auto& text = Kit::Label(loading.GetTransform(), "Label", "Loading", Engine::TypeScale::Heading,
                            Engine::Color::White(), Engine::TextAlignment::Left);
    loading.GetComponent<Engine::RectTransform>()->AnchoredPosition.x = 150.0f;
    auto& loader = root.AddComponent<AppCore::AppLoader>();
    loader.SetLoadingText(&text);
    Engine::SceneManager::DontDestroyOnLoad(root);
    root.SetActive(true);
}

}  // namespace

std::string_view FirstSceneFor(std::string_view requested) {
    return requested == kMainSceneName ? std::string_view(kLoaderSceneName) : requested;
}

void RegisterLoaderScene() {
    Engine::SceneManager::RegisterScene(kLoaderSceneName, BuildLoaderScene);
}

}  // namespace Veltra::Scenes
