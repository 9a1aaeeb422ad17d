// Level readiness, unloading and the choice of a level by index.
#include "game/app_managers/m_world.h"

#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/precondition.h"
#include "engine/core/random.h"
#include "framework/core/managers/managers.h"
#include "framework/core/operations/operations.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_operations/flow_operations.h"

namespace Veltra::AppManagers {

// Tracks whether a level is ready and turns a level index into a level name. Initialization lowers
// the ready flag and resolves the data and configuration managers; GetLevel reads the level list
// through the latter without checking it, so it must not be called before that has succeeded.
// LoadLevel and UnloadLevel raise and lower the same LevelLoaded flag.
Engine::Task<> MWorld::ManagerInitialization() {
    LevelLoaded.SetValue(false);
    const bool resolved =
        co_await ResolveOrAbort("data or configuration manager", _mData, _mConfig);
    if (!resolved) {
        co_return;
    }
    _currentLevelAnalyticsData = LevelAnalyticsData{};
}

Engine::Task<> MWorld::LoadLevel() {
    // Memory is managed by hand here; there is no collector to ask for a full collection.
    co_await Brimlet::Core::OperationsCore::Operations::Run<
        AppOperations::OnLevelLoadedOperation>();
    // Raised only after the loaded operation has finished, so observers of the flag never run
    // ahead of it.
    LevelLoaded.SetValue(true);
}

// The flag and CurrentLevel are reset before anything is destroyed, so observers can let go while
// the objects still exist. LevelUnloading fires only when a level object is held, but the player
// is destroyed either way.
void MWorld::UnloadLevel() {
    LevelLoaded.SetValue(false);
    CurrentLevel.SetValue(nullptr);
    if (Engine::GameObject* level = _currentLevel.Get()) {
        LevelUnloading.Execute();
        Engine::Object::Destroy(level);
        _currentLevel = nullptr;
    }
    if (Engine::GameObject* player = Player.Value().Get()) {
        Engine::Object::Destroy(player);
        Player.SetValue(Engine::Ref<Engine::GameObject>());
    }
}

std::string MWorld::GetLevel(int levelIndex) {
    LevelAnalyticsData data;
    return GetLevel(levelIndex, data);
}

std::string MWorld::GetLevel(int levelIndex, LevelAnalyticsData& analyticsData) {
    using Choose = Configs::LevelsConfig::OnAllCompletedChoose;
    if (levelIndex < 0) {
        LogError("level index is less than 0!");
        throw std::out_of_range("levelIndex");
    }
    const Configs::LevelsConfig& levels = _mConfig->Levels();
    // Reset first, because the caller may reuse a record and an index inside the list sets neither
    // field later.
    analyticsData.IsRandom = false;
    analyticsData.LevelLoop = 0;
    const int n = static_cast<int>(levels.Levels.size());
    if (n == 0) {
        // Refused when the configuration is read; one built in code can still be empty.
        LogError("LevelsConfig has no levels to choose from");
        throw std::out_of_range("Levels");
    }
    // Read configurations are clamped already; this keeps a hand-made one in range too.
    const glm::ivec2 interval = levels.ClampedInterval();
    int chosen = levelIndex;
    if (levelIndex >= n) {
        switch (levels.WhenAllLevelsCompletedChoose) {
            case Choose::RandomFromAll:
                // The upper bound is exclusive, hence n here and interval.y + 1 below.
                chosen = Engine::Random::Range(0, n);
                analyticsData.IsRandom = true;
                break;
            case Choose::LoopAll:
                // With 5 levels, index 12 gives entry 2 on loop 2.
                chosen = levelIndex % n;
                analyticsData.LevelLoop = levelIndex / n;
                break;
            case Choose::RandomFromInterval:
                chosen = Engine::Random::Range(interval.x, interval.y + 1);
                analyticsData.IsRandom = true;
                break;
            case Choose::LoopInterval: {
                const int w = interval.y - interval.x + 1;
                // Counting starts at the first index past the list: with 10 levels and interval 4
                // to 6, index 14 gives entry 5 on loop 2.
                chosen = interval.x + (levelIndex - n) % w;
                analyticsData.LevelLoop = (levelIndex - n) / w + 1;
                break;
            }
            default:
                Engine::ThrowUnhandledValue("OnAllCompletedChoose",
                                            levels.WhenAllLevelsCompletedChoose);
        }
    }
    // One-based position of the chosen entry, not of the requested index.
    analyticsData.LevelNumber = chosen + 1;
    analyticsData.LevelName = levels.Levels.at(static_cast<size_t>(chosen));
    return analyticsData.LevelName;
}

}  // namespace Veltra::AppManagers
