// Coin bursts through the flying items panel, aimed at the gameplay window's money label.
#include "game/ui/panels/coin_bursts.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/tasks/run_parallel.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_icons.h"
#include "engine/ui/ui_text.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "game/app_managers/m_camera.h"
#include "game/ui/panels/ui_p_flying_items.h"
#include "game/ui/windows/ui_w_gameplay.h"

namespace Veltra::UI::CoinBursts {
namespace {

using Brimlet::Core::UI::Manager::UIManager;

// The panel, shown: it stays on top of every window from its first burst on.
UIPFlyingItems* Panel(UIManager*& ui) {
    // The manager goes back through `ui` and the panel through the return value. Either may be
    // null, so callers test both before use.
    ui = Brimlet::Core::ManagersCore::Managers::Resolve<UIManager>();
    UIPFlyingItems* panel = ui != nullptr ? ui->ResolveUIEntity<UIPFlyingItems>() : nullptr;
    // Only a closed panel is shown, so bursts in quick succession do not start the opening again.
    // Nothing here waits for Show to finish.
    if (panel != nullptr && !panel->IsOpen().Value()) {
        Engine::RunParallel(panel->Show(false), panel);
    }
    return panel;
}

// A missing window, label or rectangle all end as null, which callers take as "no burst".
const Engine::RectTransform* MoneyLabel(UIManager& ui) {
    auto* window = ui.ResolveUIEntity<UIWGameplay>();
    Engine::UIText* label = window != nullptr ? window->GetParts().MoneyLabel.Get() : nullptr;
    return label != nullptr ? label->GetGameObject().GetComponent<Engine::RectTransform>()
                            : nullptr;
}

// Spent coins leave from the pill's coin, so the amount beside it stays in sight as it drops;
// the label itself when the pill has no coin.
const Engine::RectTransform* SpendSource(UIManager& ui) {
    auto* window = ui.ResolveUIEntity<UIWGameplay>();
    Engine::GameObject* coin = window != nullptr ? window->GetParts().MoneyCoin.Get() : nullptr;
    const auto* rect = coin != nullptr ? coin->GetComponent<Engine::RectTransform>() : nullptr;
    // With no window this asks MoneyLabel too, which then finds none either and returns null.
    return rect != nullptr ? rect : MoneyLabel(ui);
}

}  // namespace

Engine::Signal<>& CoinArrived() {
    // Built on the first call and shared by every caller, so listeners and the burst in Receive
    // use the same signal.
    static Engine::Signal<> signal;
    return signal;
}

// One end is a UI rectangle and the other a point in the world, so both are brought to fractions
// of the screen before the panel gets them.
void Spend(const Engine::Transform& target) {
    UIManager* ui = nullptr;
    UIPFlyingItems* panel = Panel(ui);
    const Engine::RectTransform* source = ui != nullptr ? SpendSource(*ui) : nullptr;
    auto* mCamera = Brimlet::Core::ManagersCore::Managers::Resolve<AppManagers::MCamera>();
    const Engine::Camera* camera = mCamera != nullptr ? mCamera->MainCamera() : nullptr;
    // A burst is only decoration: if one piece is missing it is skipped without an error. The
    // panel may already have been opened by then.
    if (panel == nullptr || source == nullptr || camera == nullptr) {
        return;
    }
    const glm::vec2 screen{static_cast<float>(Engine::Screen::Width()),
                           static_cast<float>(Engine::Screen::Height())};
    // Pixels to fractions, axis by axis: a coin centred at (270, 1824) on a 1080 x 1920 screen
    // gives (0.25, 0.95), the same space as the viewport point below.
    const glm::vec2 from = source->ScreenRect().Center() / screen;
    // The depth is dropped. The point is taken once, so the flight's end does not follow the
    // camera if the map moves meanwhile.
    const glm::vec2 to = glm::vec2(camera->WorldToViewportPoint(target.Position()));
    // No signal is handed over, since these coins land on the map and not on the money label. The
    // scatter is a third of the one used for rewards.
    panel->AnimateItemsFly(from, to, Engine::IconSprite(Engine::UIIcon::Coin), kRegionCoins,
                           kFlightSeconds, kSpendScatter);
}

// Both ends are UI rectangles, so no camera or conversion is needed.
void Receive(const Engine::RectTransform& source) {
    UIManager* ui = nullptr;
    UIPFlyingItems* panel = Panel(ui);
    const Engine::RectTransform* money = ui != nullptr ? MoneyLabel(*ui) : nullptr;
    if (panel == nullptr || money == nullptr) {
        return;
    }
    // The signal is a static, so its address stays good however long the coins are in flight.
    panel->AnimateItemsFly(source, *money, Engine::IconSprite(Engine::UIIcon::Coin), kRewardCoins,
                           kFlightSeconds, kScatter, &CoinArrived());
}

}  // namespace Veltra::UI::CoinBursts
