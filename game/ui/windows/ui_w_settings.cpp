// The settings window's bindings to the stored switches.
#include "game/ui/windows/ui_w_settings.h"

#include <string>

#include "engine/reactive/observable_value.h"
#include "engine/tasks/run_parallel.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_text.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/pi_button.h"
#include "game/app_managers/m_data.h"
#include "game/ui/ui_kit.h"

namespace Veltra::UI {
namespace {

namespace Palette = Kit::Palette;
constexpr Engine::Color kOffFace = Engine::Color::Hex(0xB8C0CC);
constexpr Engine::Color kOffShadow = Engine::Color::Hex(0x8D96A3);

// The two refs are checked separately, so a switch whose label is missing still changes colour,
// and the other way round.
void ShowSwitch(const UIWSettings::Switch& view, bool on) {
    if (Brimlet::Core::UI::PIButton* button = view.Button.Get()) {
        button->SetButtonColor(on ? Palette::Green : kOffFace);
        button->SetInteractableShadowColor(on ? Palette::GreenShadow : kOffShadow);
    }
    if (Engine::UIText* text = view.State.Get()) {
        text->Text = on ? "On" : "Off";
    }
}

}  // namespace

Engine::Task<> UIWSettings::OnCreation() {
    _mData = co_await Brimlet::Core::ManagersCore::Managers::ResolveAsync<AppManagers::MData>();
}

void UIWSettings::OnShowBegin() {
    // Written before the manager check, so the version shows even when the switches cannot be
    // bound.
    if (Engine::UIText* version = _parts.VersionText.Get()) {
        version->Text = std::string("Version ") + VELTRA_VERSION;
    }
    if (_mData == nullptr) {
        LogError("Cannot bind the settings: the data manager is missing");
        return;
    }
    // A press only changes the setting and saves it; the subscription to that setting then
    // repaints the switch, so the button handler never touches the view. `setting` is captured by
    // reference and must be a member of the data manager, not a temporary. The repaint lives in
    // ShowtimeDisposables and the click in ButtonsBindingsDisposables, which Close() empties by
    // itself.
    auto bind = [this](Engine::ObservableValue<bool>& setting, const Switch& view) {
        ShowtimeDisposables.Add(
            setting.Subscribe([view](const bool& on) { ShowSwitch(view, on); }));
        if (Engine::Button* button = view.Button.Get()) {
            ButtonsBindingsDisposables.Add(
                button->OnClickAsObservable().Subscribe([this, &setting] {
                    setting.SetValue(!setting.Value());
                    // A switch pressed is a switch kept, even if the game is ended right after.
                    _mData->SaveData();
                }));
        }
    };
    bind(_mData->SoundEnabled, _parts.Sound);
    bind(_mData->MusicEnabled, _parts.Music);
    bind(_mData->VibrationEnabled, _parts.Vibration);
    for (const auto* ref : {&_parts.CloseButton, &_parts.Outside}) {
        if (Engine::Button* button = ref->Get()) {
            ButtonsBindingsDisposables.Add(
                button->OnClickAsObservable().Subscribe([this] { Close(); }));
        }
    }
}

void UIWSettings::Close() {
    if (!IsOpen().Value()) {
        return;
    }
    // The clicks are dropped before the hide starts, so a tap while it runs cannot flip a switch
    // or ask to close again. Hide is started and not awaited, so Close() returns at once.
    ButtonsBindingsDisposables.Clear();
    Engine::RunParallel(Hide(true), this);
}

}  // namespace Veltra::UI
