// MSounds: plays SoundsConfig's clips by sound type and its default music, while the player's
// sound and music settings allow; every UI button click sounds. The device opens and the clips
// load one frame after start, so the first frame is not kept waiting for them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/core/managers/manager.h"
#include "game/configs/sounds_config.h"

namespace Veltra::AppManagers {

class MSounds final : public Brimlet::Core::ManagersCore::Manager<MSounds> {
    ENGINE_TYPE(Veltra::AppManagers::MSounds, Brimlet::Core::ManagersCore::Manager<MSounds>)
public:
    static constexpr size_t kPlayedKept = 32;
    // Pitched copies of the coin sound: a hundred coins in a row do not drone.
    static constexpr int kCoinVariants = 5;
    static constexpr float kCoinPitchSpread = 0.06f;

    // `configFile` names the configuration in messages; clips are <soundsFolder>/<Clip>.wav.
    MSounds(std::shared_ptr<const Configs::SoundsConfig> config, std::filesystem::path soundsFolder,
            std::string configFile = "SoundsConfig.json");

    // Starts the type's clip with its volume when sound is on; nothing when it is off or the
    // type has no clip. Allocates nothing.
    void Play(Configs::SoundTypes type);

    struct PlayedSound {
        Configs::SoundTypes Sound = Configs::SoundTypes::UIButtonClick;
        double Time = 0.0;        // game time
        int64_t OutputFrame = 0;  // the device's output position then (0 without a device)
    };
    // The last kPlayedKept sounds the game started while sound was on, oldest first; the same
    // with or without a device, so that a silent run tells the same story.
    size_t PlayedCount() const { return _playedCount; }
    const PlayedSound& Played(size_t i) const;

    bool DeviceOpen() const;
    bool MusicPlaying() const;
    // True once the device was tried and the clips that could be read were loaded.
    bool Loaded() const { return _loaded; }

protected:
    Engine::Task<> ManagerInitialization() override;
    void OnManagerDisable() override;
    void OnApplicationPause(bool paused) override;

private:
    void OpenAndLoad();
    int LoadOne(const std::string& entry, const Configs::AudioClipParameters& clip, bool music,
                int variants, float spread);
    void UpdateMusic();

    std::shared_ptr<const Configs::SoundsConfig> _config;
    std::filesystem::path _folder;
    std::string _configFile;
    std::array<int, Configs::kSoundTypesCount> _clips{};
    std::array<float, Configs::kSoundTypesCount> _volumes{};
    int _music = -1;
    float _musicVolume = 1.0f;
    bool _soundOn = true;
    bool _musicOn = true;
    bool _loaded = false;
    bool _musicStarted = false;
    uint32_t _pitchState = 12345;  // the game's own random sequence is left alone
    std::array<PlayedSound, kPlayedKept> _played{};
    size_t _playedCount = 0;
    size_t _playedNext = 0;
};

// The entry any game code may call without holding the manager.
class Sounds {
public:
    static void Play(Configs::SoundTypes type);
};

}  // namespace Veltra::AppManagers
