// SoundsConfig: the music and sound clips the game plays, with their volumes.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "engine/reactive/serialized_map.h"
#include "engine/storage/json_fields.h"

namespace Veltra::Configs {

enum class MusicTypes : int32_t { DefaultMusic = 0 };
enum class SoundTypes : int32_t {
    UIButtonClick = 0,
    PlaceHolder1 = 1,
    PlaceHolder2 = 2,
    PlaceHolder3 = 3,
    // The game's own events; new kinds go after the last, numbers never change.
    RoadStarted = 4,
    RoadBuilt = 5,
    RoadRefused = 6,
    CoinArrived = 7,
    CityUpgraded = 8,
    RegionBought = 9,
    LevelUp = 10,
    RoundWon = 11,
    RoundLost = 12
};
inline constexpr int kSoundTypesCount = 13;

// "UIButtonClick", "RoadBuilt", ...; "PlaceHolder1" for the unused kinds.
const char* ToString(SoundTypes type);
const char* ToString(MusicTypes type);

struct AudioClipParameters {
    std::string Clip;  // the clip's file name in the sounds folder, without ".wav"
    float Volume = 1.0f;

    static constexpr auto JsonFields() {
        using A = AudioClipParameters;
        using Engine::Json::Field;
        return std::make_tuple(Field("Clip", &A::Clip), Field("Volume", &A::Volume));
    }
};

using MusicDictionary = Engine::SerializedMap<MusicTypes, AudioClipParameters>;
using SoundsDictionary = Engine::SerializedMap<SoundTypes, AudioClipParameters>;

struct SoundsConfig {
    MusicDictionary Music;
    SoundsDictionary Sounds;

    // "Member: what was expected" for each volume outside 0..1.
    std::vector<std::string> Check() const;

    static constexpr auto JsonFields() {
        using S = SoundsConfig;
        using Engine::Json::Field;
        return std::make_tuple(Field("Music", &S::Music), Field("Sounds", &S::Sounds));
    }
};

}  // namespace Veltra::Configs
