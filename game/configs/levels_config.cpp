// Round reward rule.
#include "game/configs/levels_config.h"

#include <algorithm>

namespace Veltra::Configs {

int32_t LevelsConfig::GetRoundReward(int32_t roundIndex) const {
    int32_t reward = DefaultRoundReward;
    if (roundIndex >= 1 && RoundRewardIncreaseInterval >= 1) {
        const int32_t intervals =
            (roundIndex + RoundRewardIncreaseInterval - 1) / RoundRewardIncreaseInterval;
        reward += RoundRewardIncreasePerInterval * intervals;
    }
    return std::min(reward, MaxRoundReward);
}

}  // namespace Veltra::Configs
