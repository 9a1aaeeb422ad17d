// Mixing: the device's thread mixing a frame's worth of output with 20 sounds playing, against
// the same with none; and starting a sound through the game's manager, which must allocate
// nothing once warm. SDL's disk driver writes to /dev/null without pausing, so the mixer runs
// flat out and the time between two buffers is the mixing cost of one.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "counting_allocator.h"
#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "game/app_managers/m_sounds.h"

namespace {
using namespace Engine;

constexpr int kBufferFrames = 1024;

// A device that mixes as fast as it can, and one long clip.
class FlatOutDevice {
public:
    FlatOutDevice() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        Audio::SetDeviceAllowed(true);
        Opened = Audio::Open();
        std::string error;
        Clip = Audio::LoadClip(std::string(VELTRA_SOUNDS_DIR) + "/round_won.wav", error);
    }
    ~FlatOutDevice() { Audio::Close(); }
    bool Opened = false;
    int Clip = Audio::kNoClip;
};

// Spins until the mixer has handed over one more buffer.
void NextBuffer() {
    const int64_t from = Audio::MixedFrames();
    while (Audio::MixedFrames() < from + kBufferFrames) {
    }
}

void Mix(benchmark::State& state, int sounds) {
    FlatOutDevice device;
    if (!device.Opened || device.Clip == Audio::kNoClip) {
        state.SkipWithError("no disk audio device or no clip");
        return;
    }
    for (auto _ : state) {
        // The round-won clip is 1.7 s long: keep the wanted number going.
        state.PauseTiming();
        if (Audio::PlayingCount() < sounds) {
            Audio::StopSounds();
            for (int i = 0; i < sounds; ++i) {
                Audio::Play(device.Clip, 0.05f);
            }
        }
        NextBuffer();
        state.ResumeTiming();
        NextBuffer();
    }
    // Sample frames mixed: a 60 Hz frame of play needs 735 of them.
    state.SetItemsProcessed(state.iterations() * kBufferFrames);
}

void BM_MixSilentFrame(benchmark::State& state) {
    Mix(state, 0);
}
BENCHMARK(BM_MixSilentFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MixTwentySounds(benchmark::State& state) {
    Mix(state, 20);
}
BENCHMARK(BM_MixTwentySounds)->Unit(benchmark::kMicrosecond)->UseRealTime();

// MSounds::Play with a device: the clip starts and the played log takes it, without a heap
// allocation.
void BM_PlaySoundThroughTheManager(benchmark::State& state) {
    Log::SetEnabled(false);
    SettingsStore::Install(std::make_unique<MemoryKeyValueStore>());
    FlatOutDevice device;
    auto config = std::make_shared<Veltra::Configs::SoundsConfig>();
    config->Sounds.InsertOrAssign(Veltra::Configs::SoundTypes::CoinArrived,
                                  Veltra::Configs::AudioClipParameters{"coin_arrived", 0.2f});
    {
        Runtime runtime;
        auto& sounds = GameObject::Create("Sounds").AddComponent<Veltra::AppManagers::MSounds>(
            config, VELTRA_SOUNDS_DIR);
        // Without the data and UI managers it loads once their waits have timed out.
        for (int i = 0; i < 10000 && !sounds.Loaded(); ++i) {
            runtime.Step();
        }
        if (!sounds.Loaded() || !Audio::IsOpen()) {
            state.SkipWithError("the manager did not load its clip");
            return;
        }
        for (int i = 0; i < 100; ++i) {
            sounds.Play(Veltra::Configs::SoundTypes::CoinArrived);
        }
        Audio::StopSounds();
        const Bench::AllocationCounter allocations;
        for (auto _ : state) {
            sounds.Play(Veltra::Configs::SoundTypes::CoinArrived);
            if (Audio::PlayingCount() >= Audio::kChannels) {
                Audio::StopSounds();
            }
        }
        allocations.Report(state);
    }
    SettingsStore::Install(nullptr);
}
BENCHMARK(BM_PlaySoundThroughTheManager);

}  // namespace

BENCHMARK_MAIN();
