// Haptics over SDL's haptic API, with the request record.
#include "engine/services/haptics.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/per_run.h"

namespace Engine {
namespace {

// Sends rumbles to at most one SDL haptic device and notes every request, whether or not a device
// took it. PlayPreset and Vibrate both go through Rumble, which tells whether SDL accepted the
// effect, and then through Record, which stores that answer with the request. The device pointer
// belongs to the process and is set between OpenDevice and CloseDevice, while the record and the
// rich flag belong to the run.
constexpr size_t kRecordLength = 256;

struct RunState {
    std::vector<HapticRequest> Played;
    bool RichSupported = false;
    // Room for the full record up front, so filling it needs no further allocation.
    RunState() { Played.reserve(kRecordLength); }
};

PerRun<RunState>& State() {
    static PerRun<RunState> state;
    return state;
}

SDL_Haptic* g_device = nullptr;

void Record(const HapticRequest& request) {
    std::vector<HapticRequest>& played = State().Get().Played;
    // The 257th request pushes out the first, which keeps the order oldest first and the size at
    // 256 or less.
    if (played.size() == kRecordLength) {
        played.erase(played.begin());
    }
    played.push_back(request);
}

// A short, strong-or-soft rumble stands in for a preset on a device that has no presets.
int PresetStrength(HapticType type) {
    switch (type) {
        case HapticType::Selection:
        case HapticType::LightImpact:
            return 60;
        case HapticType::Success:
        case HapticType::MediumImpact:
            return 130;
        case HapticType::Warning:
        case HapticType::Failure:
        case HapticType::HeavyImpact:
            return 220;
        case HapticType::None:
            return 0;
    }
    return 0;
}

bool Rumble(int durationMs, int amplitude) {
    if (g_device == nullptr || durationMs <= 0 || amplitude <= 0) {
        return false;
    }
    // SDL wants a strength from 0 to 1: 130 becomes about 0.51.
    const float strength = static_cast<float>(amplitude) / 255.0f;
    return SDL_HapticRumblePlay(g_device, strength, static_cast<Uint32>(durationMs)) == 0;
}

}  // namespace

const char* ToString(HapticType type) {
    switch (type) {
        case HapticType::Selection:
            return "Selection";
        case HapticType::Success:
            return "Success";
        case HapticType::Warning:
            return "Warning";
        case HapticType::Failure:
            return "Failure";
        case HapticType::LightImpact:
            return "LightImpact";
        case HapticType::MediumImpact:
            return "MediumImpact";
        case HapticType::HeavyImpact:
            return "HeavyImpact";
        case HapticType::None:
            return "None";
    }
    return "Unknown";
}

bool Haptics::OpenDevice() {
    if (g_device != nullptr) {
        return true;
    }
    // SDL counts these initialisations, so a successful one is paired with one SDL_QuitSubSystem:
    // below when no device fits, otherwise in CloseDevice.
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        return false;
    }
    for (int i = 0; i < SDL_NumHaptics() && g_device == nullptr; ++i) {
        SDL_Haptic* device = SDL_HapticOpen(i);
        // A device that opens but cannot rumble is closed again, and the search goes on with the
        // next index.
        if (device != nullptr && SDL_HapticRumbleInit(device) == 0) {
            g_device = device;
        } else if (device != nullptr) {
            SDL_HapticClose(device);
        }
    }
    if (g_device == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    return g_device != nullptr;
}

void Haptics::CloseDevice() {
    if (g_device != nullptr) {
        SDL_HapticClose(g_device);
        g_device = nullptr;
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
}

bool Haptics::HasDevice() {
    return g_device != nullptr;
}

bool Haptics::IsRichSupported() {
    return State().Get().RichSupported;
}

void Haptics::SetRichSupported(bool supported) {
    State().Get().RichSupported = supported;
}

// The record names only the preset: the 30 ms and the substitute strength are not written to it,
// so DurationMs and Amplitude stay 0. None is recorded too, but is not sent to the device.
void Haptics::PlayPreset(HapticType type) {
    HapticRequest request;
    request.What = HapticRequest::Kind::Preset;
    request.Preset = type;
    request.ReachedDevice = type != HapticType::None && Rumble(30, PresetStrength(type));
    Record(request);
}

void Haptics::Vibrate(int durationMs, int amplitude) {
    HapticRequest request;
    request.DurationMs = std::max(durationMs, 0);
    // An amplitude of 0 or -5 plays as 1 and 300 plays as 255. A negative duration has become 0,
    // which Rumble refuses, yet the request is still recorded.
    request.Amplitude = std::clamp(amplitude, 1, 255);
    request.ReachedDevice = Rumble(request.DurationMs, request.Amplitude);
    Record(request);
}

const std::vector<HapticRequest>& Haptics::Played() {
    return State().Get().Played;
}

void Haptics::ClearPlayed() {
    State().Get().Played.clear();
}

}  // namespace Engine
