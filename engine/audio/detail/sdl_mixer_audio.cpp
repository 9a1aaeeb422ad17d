// Audio on SDL_mixer: clips decoded into the device's format, pitched copies resampled once at
// load, a post-mix hook that counts what reached the device.
#include <SDL.h>
#include <SDL_mixer.h>
#if defined(VELTRA_MIXER_LIBRARY)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace Engine {
namespace {

constexpr int kRate = 44100;
constexpr int kDeviceChannels = 2;
// About 23 ms: a sound starts well inside one frame's latency budget.
constexpr int kBufferFrames = 1024;

// clang-format 14 lays this list out differently at each run; kept as written.
// clang-format off
#define VELTRA_MIXER_FUNCTIONS(X) \
    X(OpenAudioDevice) X(AllocateChannels) X(SetPostMix) X(HaltChannel) X(HaltMusic) \
    X(FreeChunk) X(FreeMusic) X(CloseAudio) X(LoadWAV_RW) X(QuickLoad_RAW) X(LoadMUS) \
    X(Playing) X(Volume) X(PlayChannelTimed) X(Pause) X(FadingMusic) X(VolumeMusic) \
    X(FadeInMusic) X(PauseMusic) X(PlayingMusic) X(FadeOutMusic) X(Resume) X(ResumeMusic)
// clang-format on

// SDL_mixer's functions. On the desktop the library is loaded when a device first opens: it
// and the codecs it links are a fifth of what the process loads at start, and a run without
// sound never needs them. Every call below is made with a device open.
struct Mixer {
#define VELTRA_MIXER_FUNCTION(name) decltype(&Mix_##name) name = nullptr;
    VELTRA_MIXER_FUNCTIONS(VELTRA_MIXER_FUNCTION)
#undef VELTRA_MIXER_FUNCTION
};

Mixer g_mixer;

// False, with the reason, if the library or one of its functions cannot be found.
bool LoadMixer(std::string& why) {
    if (g_mixer.OpenAudioDevice != nullptr) {
        return true;
    }
    Mixer mixer;
#if defined(VELTRA_MIXER_LIBRARY)
    // Never closed: like the GL driver, it stays for the process once loaded.
    void* library = dlopen(VELTRA_MIXER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = dlerror();
        why = error != nullptr ? error : "cannot load " VELTRA_MIXER_LIBRARY;
        return false;
    }
#define VELTRA_MIXER_FUNCTION(name)                                                     \
    mixer.name = reinterpret_cast<decltype(&Mix_##name)>(dlsym(library, "Mix_" #name)); \
    if (mixer.name == nullptr) {                                                        \
        why = VELTRA_MIXER_LIBRARY " has no Mix_" #name;                                \
        return false;                                                                   \
    }
#else
#define VELTRA_MIXER_FUNCTION(name) mixer.name = &Mix_##name;
#endif
    VELTRA_MIXER_FUNCTIONS(VELTRA_MIXER_FUNCTION)
#undef VELTRA_MIXER_FUNCTION
    g_mixer = mixer;
    return true;
}

struct Clip {
    // Each variant's samples (16-bit, interleaved stereo) and the chunk that points into them.
    std::vector<std::vector<int16_t>> Samples;
    std::vector<Mix_Chunk*> Chunks;
    Mix_Chunk* Decoded = nullptr;  // owned by the mixer's loader
};

struct State {
    bool Allowed = false;
    bool Open = false;
    bool AudioSubsystem = false;
    bool Paused = false;
    std::vector<std::unique_ptr<Clip>> Clips;
    std::vector<Mix_Music*> Music;
    std::atomic<int64_t> Mixed{0};
};

State& S() {
    static State state;
    return state;
}

void CountMixed(void*, Uint8*, int bytes) {
    S().Mixed.fetch_add(bytes / static_cast<int>(kDeviceChannels * sizeof(int16_t)),
                        std::memory_order_relaxed);
}

// A copy played `pitch` times faster, by linear interpolation between stereo frames.
std::vector<int16_t> Resampled(const int16_t* source, size_t frames, double pitch) {
    const size_t outFrames = std::max<size_t>(1, static_cast<size_t>(frames / pitch));
    std::vector<int16_t> out(outFrames * kDeviceChannels);
    for (size_t i = 0; i < outFrames; ++i) {
        const double at = static_cast<double>(i) * pitch;
        const size_t a = std::min(static_cast<size_t>(at), frames - 1);
        const size_t b = std::min(a + 1, frames - 1);
        const double t = at - static_cast<double>(a);
        for (int c = 0; c < kDeviceChannels; ++c) {
            const double v =
                source[a * kDeviceChannels + c] * (1.0 - t) + source[b * kDeviceChannels + c] * t;
            out[i * kDeviceChannels + c] = static_cast<int16_t>(std::lround(v));
        }
    }
    return out;
}

void FreeClip(Clip& clip) {
    for (Mix_Chunk* chunk : clip.Chunks) {
        if (chunk != clip.Decoded) {
            g_mixer.FreeChunk(chunk);
        }
    }
    if (clip.Decoded != nullptr) {
        g_mixer.FreeChunk(clip.Decoded);
    }
    clip.Chunks.clear();
    clip.Decoded = nullptr;
}

int ToMixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

void Audio::SetDeviceAllowed(bool allowed) {
    S().Allowed = allowed;
}
bool Audio::DeviceAllowed() {
    return S().Allowed;
}

bool Audio::Open(std::string* problem) {
    State& s = S();
    if (s.Open) {
        return true;
    }
    auto fail = [&](const std::string& why) {
        if (problem != nullptr) {
            *problem = why;
        }
        if (s.AudioSubsystem) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            s.AudioSubsystem = false;
        }
        return false;
    };
    if (!s.Allowed) {
        return fail("this run asks for none");
    }
    if (std::string why; !LoadMixer(why)) {
        return fail(why);
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return fail(SDL_GetError());
    }
    s.AudioSubsystem = true;
    if (g_mixer.OpenAudioDevice(kRate, AUDIO_S16SYS, kDeviceChannels, kBufferFrames, nullptr, 0) !=
        0) {
        return fail(SDL_GetError());
    }
    g_mixer.AllocateChannels(kChannels);
    s.Mixed.store(0);
    g_mixer.SetPostMix(CountMixed, nullptr);
    s.Open = true;
    s.Paused = false;
    return true;
}

void Audio::Close() {
    State& s = S();
    if (!s.Open) {
        return;
    }
    g_mixer.HaltChannel(-1);
    g_mixer.HaltMusic();
    g_mixer.SetPostMix(nullptr, nullptr);
    for (auto& clip : s.Clips) {
        FreeClip(*clip);
    }
    s.Clips.clear();
    for (Mix_Music* music : s.Music) {
        g_mixer.FreeMusic(music);
    }
    s.Music.clear();
    g_mixer.CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.AudioSubsystem = false;
    s.Open = false;
    s.Paused = false;
}

bool Audio::IsOpen() {
    return S().Open;
}

std::string Audio::DriverName() {
    const char* name = S().Open ? SDL_GetCurrentAudioDriver() : nullptr;
    return name != nullptr ? name : "";
}

int Audio::SampleRate() {
    return kRate;
}

namespace {
// A clip cut short is a broken file, not a shorter sound.
void StrictWaveReading() {
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "verystrict");
    SDL_SetHint(SDL_HINT_WAVE_FACT_CHUNK, "strict");
}
}  // namespace

int Audio::LoadClip(const std::string& path, std::string& error, int variants, float spread) {
    State& s = S();
    if (!s.Open) {
        error = "no audio device is open";
        return kNoClip;
    }
    StrictWaveReading();
    Mix_Chunk* decoded = g_mixer.LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (decoded == nullptr) {
        error = SDL_GetError();
        return kNoClip;
    }
    if (decoded->alen < kDeviceChannels * sizeof(int16_t)) {
        g_mixer.FreeChunk(decoded);
        error = "the clip holds no sound";
        return kNoClip;
    }
    auto clip = std::make_unique<Clip>();
    clip->Decoded = decoded;
    variants = std::max(1, variants);
    const auto* source = reinterpret_cast<const int16_t*>(decoded->abuf);
    const size_t frames = decoded->alen / (kDeviceChannels * sizeof(int16_t));
    clip->Samples.reserve(static_cast<size_t>(variants));
    for (int v = 0; v < variants; ++v) {
        const double pitch =
            variants == 1 ? 1.0
                          : 1.0 - spread + 2.0 * spread * v / static_cast<double>(variants - 1);
        if (std::abs(pitch - 1.0) < 1e-6) {
            clip->Chunks.push_back(decoded);
            continue;
        }
        clip->Samples.push_back(Resampled(source, frames, pitch));
        auto& samples = clip->Samples.back();
        clip->Chunks.push_back(g_mixer.QuickLoad_RAW(reinterpret_cast<Uint8*>(samples.data()),
                                                     static_cast<Uint32>(samples.size() * 2)));
    }
    s.Clips.push_back(std::move(clip));
    return static_cast<int>(s.Clips.size()) - 1;
}

int Audio::LoadMusic(const std::string& path, std::string& error) {
    State& s = S();
    if (!s.Open) {
        error = "no audio device is open";
        return kNoClip;
    }
    // The streaming reader plays a cut file to where it ends; the whole-file reader tells.
    StrictWaveReading();
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &spec, &buffer, &length) == nullptr) {
        error = SDL_GetError();
        return kNoClip;
    }
    SDL_FreeWAV(buffer);
    Mix_Music* music = g_mixer.LoadMUS(path.c_str());
    if (music == nullptr) {
        error = SDL_GetError();
        return kNoClip;
    }
    s.Music.push_back(music);
    return static_cast<int>(s.Music.size()) - 1;
}

int Audio::Play(int clip, float volume, int variant) {
    State& s = S();
    if (!s.Open || clip < 0 || clip >= static_cast<int>(s.Clips.size())) {
        return -1;
    }
    const Clip& c = *s.Clips[static_cast<size_t>(clip)];
    const int count = static_cast<int>(c.Chunks.size());
    Mix_Chunk* chunk = c.Chunks[static_cast<size_t>(((variant % count) + count) % count)];
    // The volume is set while the channel is idle, so its first samples already have it.
    for (int channel = 0; channel < kChannels; ++channel) {
        if (g_mixer.Playing(channel) == 0) {
            g_mixer.Volume(channel, ToMixVolume(volume));
            const int started = g_mixer.PlayChannelTimed(channel, chunk, 0, -1);
            if (started >= 0 && s.Paused) {
                g_mixer.Pause(started);
            }
            return started;
        }
    }
    return -1;
}

void Audio::StopSounds() {
    if (S().Open) {
        g_mixer.HaltChannel(-1);
    }
}

int Audio::PlayingCount() {
    return S().Open ? g_mixer.Playing(-1) : 0;
}

void Audio::PlayMusic(int music, float volume, float fadeInSeconds) {
    State& s = S();
    if (!s.Open || music < 0 || music >= static_cast<int>(s.Music.size())) {
        return;
    }
    // The mixer would wait, blocking, for a track that is fading out to finish.
    if (g_mixer.FadingMusic() == MIX_FADING_OUT) {
        g_mixer.HaltMusic();
    }
    g_mixer.VolumeMusic(ToMixVolume(volume));
    g_mixer.FadeInMusic(s.Music[static_cast<size_t>(music)], -1,
                        static_cast<int>(std::lround(std::max(0.0f, fadeInSeconds) * 1000.0f)));
    if (s.Paused) {
        g_mixer.PauseMusic();
    }
}

void Audio::StopMusic(float fadeOutSeconds) {
    if (!S().Open || g_mixer.PlayingMusic() == 0) {
        return;
    }
    const int ms = static_cast<int>(std::lround(std::max(0.0f, fadeOutSeconds) * 1000.0f));
    if (ms == 0 || g_mixer.FadeOutMusic(ms) == 0) {
        g_mixer.HaltMusic();
    }
}

bool Audio::MusicPlaying() {
    // A track fading out is on its way out already.
    return S().Open && g_mixer.PlayingMusic() != 0 && g_mixer.FadingMusic() != MIX_FADING_OUT;
}

void Audio::Pause() {
    State& s = S();
    if (s.Open && !s.Paused) {
        g_mixer.Pause(-1);
        g_mixer.PauseMusic();
    }
    s.Paused = s.Open;
}

void Audio::Resume() {
    State& s = S();
    if (s.Open && s.Paused) {
        g_mixer.Resume(-1);
        g_mixer.ResumeMusic();
    }
    s.Paused = false;
}

bool Audio::Paused() {
    return S().Paused;
}

void Audio::Drain(double maxSeconds) {
    if (!S().Open || S().Paused) {
        return;
    }
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(0.0, maxSeconds) * 1000.0);
    // One device buffer more, so the last sound's end is handed over too.
    while (g_mixer.Playing(-1) > 0 && SDL_GetTicks64() < end) {
        SDL_Delay(5);
    }
    SDL_Delay(2 * kBufferFrames * 1000 / kRate + 1);
}

bool Audio::WaitUntilMixed(int64_t frames, double maxSeconds) {
    if (!S().Open) {
        return false;
    }
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(0.0, maxSeconds) * 1000.0);
    while (MixedFrames() < frames) {
        if (SDL_GetTicks64() >= end) {
            return false;
        }
        SDL_Delay(1);
    }
    return true;
}

int64_t Audio::MixedFrames() {
    return S().Open ? S().Mixed.load(std::memory_order_relaxed) : 0;
}

}  // namespace Engine
