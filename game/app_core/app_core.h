// AppCore: the main scene's start-up sequence and the application-wide "initialized" flag.
#pragma once

#include "engine/reactive/observable_value.h"
#include "engine/tasks/task.h"
#include "framework/utilities/mb_with_log.h"

namespace Veltra::AppCore {

class AppCore final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::AppCore::AppCore, Brimlet::Utilities::MBWithLog)
public:
    // False until the start-up sequence has brought every manager and system up; never reset
    // within a run.
    static Engine::ObservableValue<bool>& AppInitialized();

    // Whether the log goes silent after start-up: outside development builds, without the
    // panel. Errors the player must act on are printed by the executable, not logged.
    static bool ShouldSilenceLog(bool developmentBuild, bool devPanelEnabled) {
        return !developmentBuild && !devPanelEnabled;
    }
    // Tests stand in for the build kind; by default, this build's.
    static void SetDevelopmentBuildForTesting(bool development);

protected:
    void Start() override;

private:
    Engine::Task<> Sequence();
};

}  // namespace Veltra::AppCore
