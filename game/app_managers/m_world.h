// MWorld: the level manager - level-ready state, level signals, the level-choice rule.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/reactive/observable_value.h"
#include "engine/reactive/signal.h"
#include "framework/core/managers/manager.h"

namespace Veltra::Components {
class CLevelData;
}

namespace Veltra::AppManagers {

class MData;
class MConfig;

struct LevelAnalyticsData {
    int32_t LevelNumber = 0;
    std::string LevelName = "new_player";
    int32_t LevelDifficulty = 0;
    bool IsRandom = false;
    int32_t LevelLoop = 0;
};

class MWorld final : public Brimlet::Core::ManagersCore::Manager<MWorld> {
    ENGINE_TYPE(Veltra::AppManagers::MWorld, Brimlet::Core::ManagersCore::Manager<MWorld>)
public:
    Engine::ObservableValue<Components::CLevelData*> CurrentLevel{nullptr};
    // The character kit's player; no character exists on the map.
    Engine::ObservableValue<Engine::Ref<Engine::GameObject>> Player;
    Engine::ObservableValue<bool> LevelLoaded{false};
    Engine::Signal<> LevelUnloading;
    Engine::Signal<> LevelReloading;

    Engine::Task<> LoadLevel();
    void UnloadLevel();
    const LevelAnalyticsData& CurrentLevelAnalyticsData() const {
        return _currentLevelAnalyticsData;
    }

    // The level-choice rule: which entry of the level list plays at `levelIndex`. A negative
    // index is an error and throws std::out_of_range.
    std::string GetLevel(int levelIndex);
    std::string GetLevel(int levelIndex, LevelAnalyticsData& analyticsData);

protected:
    Engine::Task<> ManagerInitialization() override;

private:
    MData* _mData = nullptr;
    MConfig* _mConfig = nullptr;
    Engine::Ref<Engine::GameObject> _currentLevel;  // the map game instantiates none
    LevelAnalyticsData _currentLevelAnalyticsData;
};

}  // namespace Veltra::AppManagers
