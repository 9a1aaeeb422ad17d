// Checks of the clip volumes.
#include "game/configs/sounds_config.h"

namespace Veltra::Configs {
namespace {

// Collects a line for each clip volume outside the allowed range; the helper is a template because
// the two maps have different key types.
template <class Map>
void CheckVolumes(const Map& map, const std::string& member, std::vector<std::string>& problems) {
    for (const auto& [type, clip] : map) {
        // Written as a negated range so that NaN, which fails both comparisons, is reported too.
        if (!(clip.Volume >= 0.0f && clip.Volume <= 1.0f)) {
            problems.push_back(member + "[" + std::to_string(static_cast<int>(type)) +
                               "].Volume: a volume from 0 to 1, not " +
                               std::to_string(clip.Volume));
        }
    }
}

}  // namespace

std::vector<std::string> SoundsConfig::Check() const {
    std::vector<std::string> problems;
    CheckVolumes(Music, "Music", problems);
    CheckVolumes(Sounds, "Sounds", problems);
    return problems;
}

}  // namespace Veltra::Configs
