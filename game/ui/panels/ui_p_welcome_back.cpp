// The welcome-back card's texts and its one way out.
#include "game/ui/panels/ui_p_welcome_back.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/reactive/observable.h"
#include "engine/tasks/run_parallel.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"
#include "framework/core/ui/pi_button.h"
#include "game/app_managers/m_sounds.h"
#include "game/ui/panels/coin_bursts.h"
#include "game/utilities/utility_calculations.h"

namespace Veltra::UI {

// Fills the card's two labels and keeps one callback until the collect button is pressed. SetData
// only stores texts and callback; OnShowBegin waits for a single click, whose handler runs the
// callback, plays the coin effects and starts the hide. The callback is looked up at the press, so
// the last SetData before it counts.
std::string UIPWelcomeBack::FormatAway(double seconds) {
    // Parts of a second are dropped and negative times count as 0. 3725.9 becomes 3725, which
    // gives 1 hour and 125 / 60 = 2 minutes, so "1 h 2 min"; 7200 gives just "2 h".
    const auto whole = static_cast<long long>(std::max(0.0, std::floor(seconds)));
    const long long hours = whole / 3600;
    const long long minutes = whole % 3600 / 60;
    if (hours > 0) {
        return std::to_string(hours) + " h" +
               (minutes > 0 ? " " + std::to_string(minutes) + " min" : std::string());
    }
    if (minutes > 0) {
        return std::to_string(minutes) + " min";
    }
    return std::to_string(whole) + " s";
}

void UIPWelcomeBack::SetData(double awaySeconds, double amount, std::function<void()> onCollect) {
    if (_awayText != nullptr) {
        _awayText->Text = "You were away " + FormatAway(awaySeconds);
    }
    if (_amountText != nullptr) {
        _amountText->Text = "+" + Utilities::UtilityCalculations::FormatDoubleLong(amount);
    }
    _onCollect = std::move(onCollect);
}

void UIPWelcomeBack::OnShowBegin() {
    if (_collectButton == nullptr) {
        return;
    }
    ButtonsBindingsDisposables.Add(_collectButton->OnClickAsObservable().First().Subscribe([this] {
        ButtonsBindingsDisposables.Clear();
        if (_onCollect) {
            // The member is emptied before the call, so a callback that sets new data here does
            // not have it wiped afterwards.
            std::function<void()> collect = std::move(_onCollect);
            _onCollect = nullptr;
            collect();
        }
        AppManagers::Sounds::Play(Configs::SoundTypes::CoinArrived);
        if (_amountText != nullptr) {
            CoinBursts::Receive(
                *_amountText->GetGameObject().GetComponent<Engine::RectTransform>());
        }
        Engine::RunParallel(Hide(), this);
    }));
}

}  // namespace Veltra::UI
