// The configuration readers: the first byte picks the configuration, the rest is its text. Any
// text is read or refused with the reader's own error; one that reads is clamped and checked as
// the game does, without failing.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/storage/json_serializer.h"
#include "game/configs/config_set.h"
#include "game/configs/curves_config.h"

namespace {

template <class T>
void ReadAndCheck(std::string_view text) {
    T config;
    try {
        Engine::Json::Deserialize(text, config);
    } catch (const Engine::Json::ReadError&) {
        return;
    }
    if constexpr (std::is_same_v<T, Veltra::Configs::LevelsConfig>) {
        config.ClampInterval();
    }
    if constexpr (requires {
                      { config.Check() } -> std::same_as<std::vector<std::string>>;
                  }) {
        (void)config.Check();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Veltra::Configs;
    if (size == 0) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 6) {
        case 0:
            ReadAndCheck<DevConfig>(text);
            break;
        case 1:
            ReadAndCheck<CoreConfig>(text);
            break;
        case 2:
            ReadAndCheck<CameraConfig>(text);
            break;
        case 3:
            ReadAndCheck<LevelsConfig>(text);
            break;
        case 4:
            ReadAndCheck<UpgradesConfig>(text);
            break;
        default:
            ReadAndCheck<CurvesConfig>(text);
            break;
    }
    return 0;
}
