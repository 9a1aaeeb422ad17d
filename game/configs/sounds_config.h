// SoundsConfig: the music and sound clips the game would play, with their volumes.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "engine/reactive/serialized_map.h"
#include "engine/storage/json_serializer.h"

namespace Veltra::Configs {

enum class MusicTypes : int32_t { DefaultMusic = 0 };
enum class SoundTypes : int32_t {
    UIButtonClick = 0,
    PlaceHolder1 = 1,
    PlaceHolder2 = 2,
    PlaceHolder3 = 3
};

struct AudioClipParameters {
    std::string Clip;  // the clip's asset name; nothing plays it yet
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
