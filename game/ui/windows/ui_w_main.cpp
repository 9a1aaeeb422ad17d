// The start window: one round per showing.
#include "game/ui/windows/ui_w_main.h"

#include "engine/tasks/run_parallel.h"
#include "engine/ui/button.h"
#include "framework/core/managers/managers.h"
#include "framework/modules/input/m_input.h"
#include "game/app_managers/m_game.h"

namespace Veltra::UI {

using Brimlet::Core::ManagersCore::Managers;

Engine::Task<> UIWMain::OnCreation() {
    _mGame = co_await Managers::ResolveAsync<AppManagers::MGame>();
    // The touch manager is only needed, and only waited for, when a touch starts the round: the
    // map scene has none, and a play button must not wait half a minute for it.
    if (!_parts.StartByButton) {
        _mInput = co_await Managers::ResolveAsync<Brimlet::Modules::Input::MInput>();
    }
}

void UIWMain::OnShowEnd() {
    if (_parts.StartByButton) {
        if (Engine::Button* button = _parts.PlayButton.Get()) {
            ShowtimeDisposables.Add(
                button->OnClickAsObservable().First().Subscribe([this] { StartRound(); }));
        }
        return;
    }
    if (_mInput != nullptr) {
        // The current value counts: a finger already down starts the round at once.
        ShowtimeDisposables.Add(_mInput->IsPressed.AsObservable()
                                    .First([](bool pressed) { return pressed; })
                                    .Subscribe([this](const bool&) { StartRound(); }));
    }
}

void UIWMain::StartRound() {
    if (_mGame != nullptr) {
        Engine::RunParallel(_mGame->LaunchRound(), _mGame);
    }
}

}  // namespace Veltra::UI
