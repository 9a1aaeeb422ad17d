// Debug steps, button taps and the start-up, window and HUD members of the dumps.
#include "app/scenario_launch.h"

#include <cmath>

#include <functional>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_text.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "framework/core/ui/ui_window.h"
#include "game/app_core/app_core.h"
#include "game/app_core/debug_options.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_offline_income.h"
#include "game/ui/panels/ui_p_welcome_back.h"
#include "game/ui/windows/ui_w_gameplay.h"

namespace Veltra::App {
namespace {

using Brimlet::Core::ManagersCore::Managers;
using Brimlet::Core::UI::Manager::UIManager;
using nlohmann::ordered_json;

// Handles the steps that act on the developer options or tap a named button, and reports start-up,
// window, offline-income and HUD state. ParseLaunchStep checks the JSON and fills a LaunchStep;
// RunLaunchStep applies the debug kinds and relies on those checks. A clickButton step takes
// another path: ScreenOfButton searches the shown panels and then TopWindow with FindButton, and
// yields the point to tap. TopWindow gives null both without a UI manager and without a current
// window.
Brimlet::Core::UI::UIWindow* TopWindow() {
    auto* ui = Managers::Resolve<UIManager>();
    return ui != nullptr ? ui->CurrentWindow().Value().Get() : nullptr;
}

// The first object of that name with a button, depth first.
Engine::Button* FindButton(Engine::Transform& root, const std::string& name) {
    for (int i = 0; i < root.ChildCount(); ++i) {
        Engine::Transform& child = root.GetChild(i);
        // A match without a Button does not end the search; its children and later siblings are
        // still visited. The root's own name is not tested, and an inactive button can be
        // returned, so the caller checks for that.
        if (child.GetGameObject().Name() == name) {
            if (auto* button = child.GetGameObject().GetComponent<Engine::Button>()) {
                return button;
            }
        }
        if (Engine::Button* found = FindButton(child, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

// Returns false for a kind or click form that is not read here, and throws for one that is but has
// bad arguments. Each check comes before the assignment, so step is unchanged in both cases.
bool ParseLaunchStep(const std::string& kind, const ordered_json& arg, const std::string& where,
                     LaunchStep& step) {
    if (kind == "debug") {
        if (!arg.is_string()) {
            throw std::invalid_argument(where + "debug takes the name of an operation");
        }
        step = {"debug", arg.get<std::string>(), 0.0};
        return true;
    }
    if (kind == "debugSet") {
        // Exactly one member is required because only begin() is read, which on an empty object
        // would point at nothing.
        if (!arg.is_object() || arg.size() != 1) {
            throw std::invalid_argument(where + "debugSet takes an object with one property");
        }
        const auto member = arg.begin();
        if (member.key() == "LocalAnalytics") {
            if (!member.value().is_boolean()) {
                throw std::invalid_argument(where + "LocalAnalytics must be true or false");
            }
            // LaunchStep carries its value as a double, so the flag travels as 1.0 or 0.0 and
            // RunLaunchStep turns it back with != 0.0.
            step = {"debugSet", member.key(), member.value().get<bool>() ? 1.0 : 0.0};
            return true;
        }
        // Other names must be stopped here, since RunLaunchStep takes any name but CurrentMoney
        // and LocalAnalytics to mean CurrentLevel.
        if (member.key() != "CurrentMoney" && member.key() != "CurrentLevel") {
            throw std::invalid_argument(where +
                                        "debugSet sets CurrentMoney or CurrentLevel, or "
                                        "LocalAnalytics, not \"" +
                                        member.key() + "\"");
        }
        if (!member.value().is_number()) {
            throw std::invalid_argument(where + member.key() + " must be a number");
        }
        const double value = member.value().get<double>();
        // The bounds are those of a 32-bit int, as RunLaunchStep casts the value to int. 3.5 fails
        // because floor gives 3, and 2147483648 fails the upper bound. Negating the whole test
        // makes NaN fail too, as its comparisons are false.
        if (member.key() == "CurrentLevel" &&
            !(value >= -2147483648.0 && value <= 2147483647.0 && value == std::floor(value))) {
            throw std::invalid_argument(where +
                                        "CurrentLevel must be a whole number from -2147483648 "
                                        "to 2147483647");
        }
        step = {"debugSet", member.key(), value};
        return true;
    }
    // The key is tested first because operator[] on a const object needs it to exist. Click forms
    // without "button" fall through to the final false.
    if (kind == "click" && arg.is_object() && arg.contains("button")) {
        if (!arg["button"].is_string()) {
            throw std::invalid_argument(where + "click's button must be a name");
        }
        step = {"clickButton", arg["button"].get<std::string>(), 0.0};
        return true;
    }
    return false;
}

bool RunLaunchStep(const LaunchStep& step, std::string& error) {
    AppCore::DebugOptions& options = *AppCore::DebugOptions::Current();
    if (step.Kind == "debug") {
        // Parsing accepts any string as an operation name, so an unknown one shows up only when
        // the step runs.
        if (!options.RunOperation(step.Name)) {
            error = "no debug operation \"" + step.Name + "\"";
            return false;
        }
        return true;
    }
    if (step.Kind == "debugSet") {
        if (step.Name == "CurrentMoney") {
            options.SetCurrentMoney(step.Value);
        } else if (step.Name == "LocalAnalytics") {
            options.SetLocalAnalytics(step.Value != 0.0);
        } else {
            // Converting an out-of-range double to int is undefined, so this cast depends on the
            // range check in ParseLaunchStep.
            options.SetCurrentLevel(static_cast<int>(step.Value));
        }
        return true;
    }
    // A clickButton step would end here as well.
    error = "unknown step " + step.Kind;
    return false;
}

bool ScreenOfButton(const std::string& name, glm::vec2& screen, std::string& error) {
    // A card shown over the window (the welcome-back card) comes first: it is on top.
    Engine::Button* button = nullptr;
    if (auto* ui = Managers::Resolve<UIManager>()) {
        const auto& panels = ui->ShowedPanels();
        // Panels are tried from the last to the first until one yields an active button. An
        // inactive match is passed over, so another panel or the window can still supply the
        // button.
        for (auto it = panels.rbegin(); it != panels.rend() && button == nullptr; ++it) {
            Engine::Button* found = FindButton((*it)->GetGameObject().GetTransform(), name);
            if (found != nullptr && found->GetGameObject().ActiveInHierarchy()) {
                button = found;
            }
        }
    }
    Brimlet::Core::UI::UIWindow* window = TopWindow();
    // A missing window matters only if no panel supplied the button. Past this point a null button
    // implies a valid window, which the lookup and the error text below rely on.
    if (window == nullptr && button == nullptr) {
        error = "no window is shown, so no button \"" + name + "\"";
        return false;
    }
    if (button == nullptr) {
        button = FindButton(window->GetGameObject().GetTransform(), name);
    }
    if (button == nullptr || !button->GetGameObject().ActiveInHierarchy()) {
        error = "the window " + std::string(window->GetType().ShortName()) + " shows no button \"" +
                name + "\"";
        return false;
    }
    const auto* rt = button->GetGameObject().GetComponent<Engine::RectTransform>();
    if (rt == nullptr) {
        error = "the button \"" + name + "\" has no rectangle";
        return false;
    }
    screen = rt->ScreenRect().Center();
    return true;
}

void AddLaunchState(ordered_json& state) {
    state["appInitialized"] = AppCore::AppCore::AppInitialized().Value();
    Brimlet::Core::UI::UIWindow* window = TopWindow();
    state["window"] = window != nullptr ? ordered_json(std::string(window->GetType().ShortName()))
                                        : ordered_json();
    auto* ui = Managers::Resolve<UIManager>();
    auto* offline = Managers::Resolve<AppManagers::MOfflineIncome>();
    auto* data = Managers::Resolve<AppManagers::MData>();
    auto* card = ui != nullptr ? ui->ResolveUIEntity<UI::UIPWelcomeBack>() : nullptr;
    // A positive offered time wins; otherwise the time measured by MData is given, if that manager
    // exists. With 0 offered and 40 measured, awaySeconds is 40; with 600 offered it is 600.
    state["offline"] =
        offline != nullptr
            ? ordered_json{{"awaySeconds", offline->OfferedAwaySeconds() > 0.0 || data == nullptr
                                               ? offline->OfferedAwaySeconds()
                                               : data->MeasuredAwaySeconds()},
                           {"credited", offline->Credited()},
                           {"windowShown", card != nullptr && card->IsOpen().Value()}}
            : ordered_json();
    auto* hud = ui != nullptr ? ui->ResolveUIEntity<UI::UIWGameplay>() : nullptr;
    // All three members are set to null, so a dump without the gameplay window keeps the same
    // keys.
    if (hud == nullptr) {
        state["hud"] = nullptr;
        state["levelUpBanner"] = nullptr;
        state["hint"] = nullptr;
        return;
    }
    state["levelUpBanner"] = {{"shown", hud->LevelUpBannerShown()},
                              {"level", hud->LevelUpBannerLevel()}};
    const std::string hint = hud->HintShown();
    state["hint"] = hint.empty() ? ordered_json() : ordered_json(hint);
    const UI::UIWGameplay::Parts& parts = hud->GetParts();
    // Each part may be unset, so each is tested by itself and gives null, or false for notSaving.
    // A negative income is reported as 0.
    state["hud"] = {
        {"level", parts.LevelLabel ? ordered_json(parts.LevelLabel->Text) : ordered_json()},
        {"money", parts.MoneyLabel ? ordered_json(parts.MoneyLabel->Text) : ordered_json()},
        {"progress",
         parts.LevelSlider ? ordered_json(parts.LevelSlider->Value().Value()) : ordered_json()},
        {"notSaving", parts.NotSavingNotice && parts.NotSavingNotice->ActiveInHierarchy()},
        {"incomePerMinute", hud->IncomePerMinute() < 0.0 ? 0.0 : hud->IncomePerMinute()}};
}

}  // namespace Veltra::App
