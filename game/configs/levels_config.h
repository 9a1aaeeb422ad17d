// LevelsConfig: the level list and the round rewards.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/storage/json_fields.h"

namespace Veltra::Configs {

struct LevelsConfig {
    enum class OnAllCompletedChoose : int32_t {
        RandomFromAll = 0,
        LoopAll = 1,
        RandomFromInterval = 2,
        LoopInterval = 3,
    };

    OnAllCompletedChoose WhenAllLevelsCompletedChoose = OnAllCompletedChoose::RandomFromAll;
    glm::ivec2 Interval{0, 0};
    glm::vec3 LevelSpawnPosition{0.0f};  // reserved
    std::vector<std::string> Levels;     // level templates by name, in play order
    int32_t DefaultRoundReward = 50;
    int32_t RoundRewardIncreasePerInterval = 10;
    int32_t RoundRewardIncreaseInterval = 0;
    int32_t MaxRoundReward = 500;

    // DefaultRoundReward, raised every RoundRewardIncreaseInterval levels, capped.
    int32_t GetRoundReward(int32_t roundIndex) const;

    // The interval kept inside the level list: y in [0, last index], then x in [0, y].
    glm::ivec2 ClampedInterval() const;
    // Applied when the configuration is read, as an editor would on every edit.
    void ClampInterval() { Interval = ClampedInterval(); }
    // Problems that would break play, one line each ("Levels: ...").
    std::vector<std::string> Check() const;

    static constexpr auto JsonFields() {
        using L = LevelsConfig;
        using Engine::Json::Field;
        return std::make_tuple(
            Field("WhenAllLevelsCompletedChoose", &L::WhenAllLevelsCompletedChoose),
            Field("Interval", &L::Interval), Field("LevelSpawnPosition", &L::LevelSpawnPosition),
            Field("Levels", &L::Levels), Field("DefaultRoundReward", &L::DefaultRoundReward),
            Field("RoundRewardIncreasePerInterval", &L::RoundRewardIncreasePerInterval),
            Field("RoundRewardIncreaseInterval", &L::RoundRewardIncreaseInterval),
            Field("MaxRoundReward", &L::MaxRoundReward));
    }
};

}  // namespace Veltra::Configs
