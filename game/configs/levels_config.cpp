// Round reward rule and the level interval.
#include "game/configs/levels_config.h"

#include <algorithm>

namespace Veltra::Configs {

// Works out a capped round reward and a level interval that fits the level list, and reports an
// empty list.
int32_t LevelsConfig::GetRoundReward(int32_t roundIndex) const {
    int32_t reward = DefaultRoundReward;
    if (roundIndex >= 1 && RoundRewardIncreaseInterval >= 1) {
        // Rounds up, so the first raise already counts in round 1: with an interval of 5, rounds 1
        // to 5 give one step and round 6 gives two, 50 + 10 * 2 = 70 with the default amounts.
        const int32_t intervals =
            (roundIndex + RoundRewardIncreaseInterval - 1) / RoundRewardIncreaseInterval;
        reward += RoundRewardIncreasePerInterval * intervals;
    }
    return std::min(reward, MaxRoundReward);
}

glm::ivec2 LevelsConfig::ClampedInterval() const {
    // An empty list gives 0 here instead of -1, which keeps the clamp bounds in order.
    const int32_t last = std::max(static_cast<int32_t>(Levels.size()) - 1, 0);
    const int32_t y = std::clamp(Interval.y, 0, last);
    const int32_t x = y == 0 ? 0 : std::clamp(Interval.x, 0, y);
    return {x, y};
}

std::vector<std::string> LevelsConfig::Check() const {
    std::vector<std::string> problems;
    if (Levels.empty()) {
        problems.push_back("Levels: expected at least one level");
    }
    return problems;
}

}  // namespace Veltra::Configs
