// Checks of the clip volumes.
#include "game/configs/sounds_config.h"

namespace Veltra::Configs {
namespace {

// Finds clip volumes outside 0 to 1 and turns enum values into names for messages. One template
// serves both the music and the sound map, as it needs only a key that casts to int and a Volume;
// it appends to the caller's list, so the results of both maps gather in one.
template <class Map>
void CheckVolumes(const Map& map, const std::string& member, std::vector<std::string>& problems) {
    for (const auto& [type, clip] : map) {
        // Written as a negated range so that NaN, which fails every comparison, is reported too;
        // exactly 0 and 1 pass.
        if (!(clip.Volume >= 0.0f && clip.Volume <= 1.0f)) {
            // Sounds entry 5 with volume 1.5 gives "Sounds[5].Volume: a volume from 0 to 1, not
            // 1.500000".
            problems.push_back(member + "[" + std::to_string(static_cast<int>(type)) +
                               "].Volume: a volume from 0 to 1, not " +
                               std::to_string(clip.Volume));
        }
    }
}

}  // namespace

const char* ToString(SoundTypes type) {
    switch (type) {
        case SoundTypes::UIButtonClick:
            return "UIButtonClick";
        case SoundTypes::PlaceHolder1:
            return "PlaceHolder1";
        case SoundTypes::PlaceHolder2:
            return "PlaceHolder2";
        case SoundTypes::PlaceHolder3:
            return "PlaceHolder3";
        case SoundTypes::RoadStarted:
            return "RoadStarted";
        case SoundTypes::RoadBuilt:
            return "RoadBuilt";
        case SoundTypes::RoadRefused:
            return "RoadRefused";
        case SoundTypes::CoinArrived:
            return "CoinArrived";
        case SoundTypes::CityUpgraded:
            return "CityUpgraded";
        case SoundTypes::RegionBought:
            return "RegionBought";
        case SoundTypes::LevelUp:
            return "LevelUp";
        case SoundTypes::RoundWon:
            return "RoundWon";
        case SoundTypes::RoundLost:
            return "RoundLost";
    }
    // Reached by a number cast to the enum that matches no case.
    return "Unknown";
}

const char* ToString(MusicTypes type) {
    return type == MusicTypes::DefaultMusic ? "DefaultMusic" : "Unknown";
}

// Music problems come before sound problems; an empty list means every volume is in range.
std::vector<std::string> SoundsConfig::Check() const {
    std::vector<std::string> problems;
    CheckVolumes(Music, "Music", problems);
    CheckVolumes(Sounds, "Sounds", problems);
    return problems;
}

}  // namespace Veltra::Configs
