// The developer page's values and operations, over the managers when they are there.
#include "game/app_core/debug_options.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/services/analytics.h"
#include "engine/services/debug_panel.h"
#include "engine/tasks/run_parallel.h"
#include "engine/tasks/waits.h"
#include "framework/core/managers/managers.h"
#include "game/app_core/events.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_game.h"
#include "game/app_managers/m_world.h"

namespace Veltra::AppCore {

using Brimlet::Core::ManagersCore::Managers;

// The function-local static is built on the first call and holds its own reference until the
// program ends, so the callbacks that Describe makes with a raw `this` stay valid for this page.
const std::shared_ptr<DebugOptions>& DebugOptions::Current() {
    static const std::shared_ptr<DebugOptions> current = std::make_shared<DebugOptions>();
    return current;
}

void DebugOptions::OnStartup() {
    // The flag sits behind a shared pointer so that copies of the listener see the same value. The
    // listener is not removed here: later scene loads call it again, find the flag set and do
    // nothing.
    auto done = std::make_shared<bool>(false);
    Engine::SceneManager::AddSceneLoadedListener([done](Engine::Scene&) {
        if (!*done) {
            *done = true;
            Engine::DebugPanel::AddOptionContainer(Current());
        }
    });
}

// The names given here are also the keys that RunOperation looks up, so renaming an entry breaks
// callers that pass the old name. The callbacks go through the public methods, so the panel gets
// the same checks as direct callers.
void DebugOptions::Describe(Engine::DebugOptionList& list) {
    list.Bool(
        "ProfilerEnabled", [this] { return ProfilerEnabled(); },
        [this](bool v) { SetProfilerEnabled(v); });
    list.Double(
        "CurrentMoney", [this] { return CurrentMoney(); },
        [this](double v) { SetCurrentMoney(v); });
    list.Int(
        "CurrentLevel", [this] { return CurrentLevel(); }, [this](int v) { SetCurrentLevel(v); });
    list.Operation("WinRound", [this] { WinRound(); });
    list.Operation("LaunchNextLevel", [this] { LaunchNextLevel(); });
    list.Operation("LaunchPreviousLevel", [this] { LaunchPreviousLevel(); });
    list.Operation("ResetData", [this] { ResetData(); });
    list.Bool(
        "LocalAnalytics", [this] { return LocalAnalytics(); },
        [this](bool v) { SetLocalAnalytics(v); });
}

bool DebugOptions::LocalAnalytics() const {
    const Engine::LocalAnalyticsReporter* local = Engine::Analytics::Local();
    return local != nullptr && local->Enabled();
}

void DebugOptions::SetLocalAnalytics(bool enabled) {
    if (Engine::LocalAnalyticsReporter* local = Engine::Analytics::Local()) {
        local->SetEnabled(enabled);
    }
}

bool DebugOptions::ProfilerEnabled() const {
    Engine::DebugPanel* panel = Engine::DebugPanel::Current();
    if (panel == nullptr) {
        Engine::Log::Error("The debug panel service is missing");
        return false;
    }
    return panel->Profiler().IsActive();
}

void DebugOptions::SetProfilerEnabled(bool enabled) {
    Engine::DebugPanel* panel = Engine::DebugPanel::Current();
    if (panel == nullptr) {
        Engine::Log::Error("The debug panel service is missing");
        return;
    }
    panel->Profiler().SetActive(enabled);
}

// The manager is looked up on each call instead of being kept, so the page can be read before the
// manager exists.
double DebugOptions::CurrentMoney() const {
    const auto* data = Managers::Resolve<AppManagers::MData>();
    return data != nullptr ? data->CSD.Money.Value() : 0.0;
}

void DebugOptions::SetCurrentMoney(double value) {
    if (auto* data = Managers::Resolve<AppManagers::MData>()) {
        data->CSD.Money = std::max(value, 0.0);
    }
}

int DebugOptions::CurrentLevel() const {
    const auto* data = Managers::Resolve<AppManagers::MData>();
    return data != nullptr ? data->CSD.Level.Value() : 0;
}

void DebugOptions::SetCurrentLevel(int value) {
    if (auto* data = Managers::Resolve<AppManagers::MData>()) {
        // Unlike the money, the level is assigned without a lower limit; LaunchLevel bounds the
        // level it derives from it.
        data->CSD.Level = value;
    }
}

void DebugOptions::WinRound() {
    // Only raises the signal; what a win leads to is up to the subscribers.
    Events::WinConditionReached().Execute();
}

void DebugOptions::LaunchNextLevel() {
    Engine::RunParallel(LaunchLevel(+1));
}

void DebugOptions::LaunchPreviousLevel() {
    Engine::RunParallel(LaunchLevel(-1));
}

void DebugOptions::ResetData() {
    Engine::RunParallel(Reset());
}

// Builds a fresh list through Describe and searches that. A value's name, such as "CurrentMoney",
// is refused just like an unknown one. True means the operation was run, not that a task it
// started has finished.
bool DebugOptions::RunOperation(const std::string& name) {
    Engine::DebugOptionList list;
    Describe(list);
    const Engine::DebugOption* option = list.Find(name);
    if (option == nullptr || option->Type != Engine::DebugOption::Kind::Operation) {
        return false;
    }
    option->Run();
    return true;
}

Engine::Task<> DebugOptions::LaunchLevel(int step) {
    AppManagers::MData* data = nullptr;
    AppManagers::MGame* game = nullptr;
    AppManagers::MWorld* world = nullptr;
    // All three managers are needed before anything changes, so a failed resolve leaves both the
    // level number and the loaded world as they were.
    const bool resolved = co_await Managers::ResolveAllAsync(data, game, world);
    if (!resolved) {
        co_return;
    }
    // Saturating: the level may have been set to either end of the int range.
    const int64_t level = int64_t{data->CSD.Level.Value()} + step;
    // At 2147483647, a step of +1 gives 2147483648 in 64 bits and is clamped back to 2147483647;
    // at 0, a step of -1 gives -1 and becomes 0, so the same level is loaded again.
    data->CSD.Level =
        static_cast<int>(std::clamp<int64_t>(level, 0, std::numeric_limits<int>::max()));
    world->UnloadLevel();
    // Awaited so that the round is launched only after the load has completed.
    co_await world->LoadLevel();
    co_await Engine::Delay(0.1);
    // Started as a separate task, so this coroutine ends without waiting for the round.
    Engine::RunParallel(game->LaunchRound(), game);
}

Engine::Task<> DebugOptions::Reset() {
    auto* data = co_await Managers::ResolveAsync<AppManagers::MData>();
    if (data == nullptr) {
        co_return;
    }
    // Every key, settings included; the next start is a new game.
    data->ResetData();
    // Comes after the wipe, and is not reached without the data manager: then nothing is erased
    // and the game keeps running.
    Engine::Application::Quit();
}

}  // namespace Veltra::AppCore
