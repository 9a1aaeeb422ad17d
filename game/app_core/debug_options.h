// DebugOptions: the game's page of the developer panel - money, level, winning the round, the
// next or previous level, wiping the saved game, the profiler overlay.
#pragma once

#include <memory>
#include <string>

#include "engine/services/debug_options.h"
#include "engine/tasks/task.h"

namespace Veltra::AppCore {

class DebugOptions final : public Engine::DebugOptionContainer {
public:
    // The one page, made on first use.
    static const std::shared_ptr<DebugOptions>& Current();
    // Adds the page to the panel's registry once the first scene has loaded, panel or not.
    static void OnStartup();

    std::string Title() const override { return "Veltra"; }
    void Describe(Engine::DebugOptionList& list) override;

    // The panel's frame-rate and memory overlay; false, with an error, without a panel.
    bool ProfilerEnabled() const;
    void SetProfilerEnabled(bool enabled);
    // 0 without the data manager; negative money is stored as 0.
    double CurrentMoney() const;
    void SetCurrentMoney(double value);
    int CurrentLevel() const;
    void SetCurrentLevel(int value);

    void WinRound();
    void LaunchNextLevel();
    void LaunchPreviousLevel();
    void ResetData();
    // Whether events are written to the data folder's analytics file (false without one).
    bool LocalAnalytics() const;
    void SetLocalAnalytics(bool enabled);

    // Runs an operation by its name in the panel; false when there is none of that name.
    bool RunOperation(const std::string& name);

private:
    Engine::Task<> LaunchLevel(int step);
    Engine::Task<> Reset();
};

}  // namespace Veltra::AppCore
