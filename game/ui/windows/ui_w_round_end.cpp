// The round-end window's content by outcome and its single way out.
#include "game/ui/windows/ui_w_round_end.h"

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/tasks/run_parallel.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"
#include "framework/core/managers/managers.h"
#include "framework/core/operations/operations.h"
#include "game/app_managers/m_data.h"
#include "game/app_operations/flow_operations.h"
#include "game/ui/panels/coin_bursts.h"

namespace Veltra::UI {
namespace {
// Runs the round-end window from creation to exit. OnShowBegin picks the win or lose variant from
// the stored outcome and writes the reward, so SetData has to come before the showing. OnShowEnd
// binds the exit buttons, and the first click on one of them reaches Leave, which pays a victory's
// reward and then starts the operation that opens the main menu.
void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* go = object.Get()) {
        go->SetActive(active);
    }
}
}  // namespace

Engine::Task<> UIWRoundEnd::OnCreation() {
    _mData = co_await Brimlet::Core::ManagersCore::Managers::ResolveAsync<AppManagers::MData>();
    SetActive(_parts.WinParticles, _parts.ActivateParticlesOnWin);
}

void UIWRoundEnd::OnShowBegin() {
    SetActive(_parts.WinVariant, _victory);
    SetActive(_parts.LoseVariant, !_victory);
    if (Engine::UIText* text = _parts.RewardText.Get()) {
        text->Text = "+" + std::to_string(_reward);
    }
    if (_victory && _parts.ActivateParticlesOnWin) {
        // Re-activating restarts the effect's own animation.
        SetActive(_parts.WinParticles, false);
        SetActive(_parts.WinParticles, true);
    }
    SetActive(_parts.WithoutAdsWinPart, true);
    SetActive(_parts.WithAdsWinPart, false);
}

void UIWRoundEnd::OnShowEnd() {
    std::vector<Engine::Observable<Engine::Unit>> clicks;
    for (const auto* ref :
         {&_parts.ContinueButton, &_parts.RestartButton, &_parts.NoThanksButton}) {
        // A button the layout doesn't supply is skipped, and the others are merged into one
        // stream, so First() takes a single click across all of them.
        if (Engine::Button* button = ref->Get()) {
            clicks.push_back(button->OnClickAsObservable());
        }
    }
    ButtonsBindingsDisposables.Add(
        Engine::Merge(std::move(clicks)).First().Subscribe([this] { Leave(); }));
}

void UIWRoundEnd::Leave() {
    // No second click is handled, whichever button it comes from.
    ButtonsBindingsDisposables.Clear();
    if (_victory && _mData != nullptr) {
        // Money of 120 and a reward of 30 become 150. After a defeat the reward is still
        // displayed, but this step is skipped.
        _mData->CSD.Money = _mData->CSD.Money.Value() + _reward;
        if (Engine::UIText* reward = _parts.RewardText.Get()) {
            // The burst starts from the reward text's own rect.
            CoinBursts::Receive(*reward->GetGameObject().GetComponent<Engine::RectTransform>());
        }
    }
    Engine::RunParallel(
        Brimlet::Core::OperationsCore::Operations::Run<AppOperations::OpenMainMenuOperation>(),
        this);
}

}  // namespace Veltra::UI
