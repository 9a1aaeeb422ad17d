// Haptics: device vibrations - rich presets where the platform has them, plain timed rumbles
// otherwise - and a record of every request, so that runs without a device can be checked.
#pragma once

#include <cstdint>
#include <vector>

namespace Engine {

// The platform's presets, numbered as configuration files store them.
enum class HapticType : int32_t {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    None = 7,
};

const char* ToString(HapticType type);

struct HapticRequest {
    enum class Kind { Preset, Vibration };
    Kind What = Kind::Vibration;
    HapticType Preset = HapticType::None;
    int DurationMs = 0;
    int Amplitude = 0;  // 1..255
    bool ReachedDevice = false;

    friend bool operator==(const HapticRequest&, const HapticRequest&) = default;
};

class Haptics {
public:
    // Opens the first rumble device SDL finds; false when there is none, and requests are then
    // only recorded. Safe to call again; windowed runs call it once at start.
    static bool OpenDevice();
    static void CloseDevice();
    static bool HasDevice();

    // Rich presets are a phone feature that no desktop rumble device offers; a test stands in
    // for a phone by switching them on. Off at the start of every run.
    static bool IsRichSupported();
    static void SetRichSupported(bool supported);

    static void PlayPreset(HapticType type);
    // `amplitude` on the platform's scale, 1..255 (clamped).
    static void Vibrate(int durationMs, int amplitude);

    // The latest requests of this run, oldest first; older ones are dropped past a few hundred.
    static const std::vector<HapticRequest>& Played();
    static void ClearPlayed();
};

}  // namespace Engine
