// Sounds: the settings bindings, loading the configured clips, the played log and the music.
#include "game/app_managers/m_sounds.h"

#include "engine/audio/audio.h"
#include "engine/core/time.h"
#include "engine/tasks/waits.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "game/app_managers/m_data.h"

namespace Veltra::AppManagers {
namespace {

using Configs::SoundTypes;
using Engine::Audio;

// Plays configured clips and one music track under two player settings. Start-up subscribes to the
// settings and to button clicks, waits a frame, then opens the device and fills clip ids and
// volumes indexed by sound type. A play request reads those arrays and is noted in a ring of
// recent sounds even when no device opened. One function starts and stops the music, called both
// when the setting changes and when loading ends, so either may come first. Disabling closes the
// device and forgets the ids.
constexpr float kMusicFadeInSeconds = 2.0f;
constexpr float kMusicFadeOutSeconds = 1.0f;

// A clip is a file of the sounds folder, never a path out of it.
bool PlainName(const std::string& name) {
    // Both kinds of slash are refused on every platform: "coin" passes, "a/coin" and ".." do not.
    // An embedded zero character would end the name early wherever it is read as a C string.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

MSounds::MSounds(std::shared_ptr<const Configs::SoundsConfig> config,
                 std::filesystem::path soundsFolder, std::string configFile)
    : _config(std::move(config)),
      _folder(std::move(soundsFolder)),
      _configFile(std::move(configFile)) {
    _clips.fill(Audio::kNoClip);
}

Engine::Task<> MSounds::ManagerInitialization() {
    using Brimlet::Core::ManagersCore::Managers;
    // Initialization can run again after a disable, so both flags start over with it.
    _loaded = false;
    _musicStarted = false;
    MData* data = co_await Managers::ResolveAsync<MData>();
    if (data != nullptr) {
        LifetimeDisposables.Add(data->SoundEnabled.Subscribe([this](const bool& on) {
            _soundOn = on;
            if (!on) {
                Audio::StopSounds();
            }
        }));
        LifetimeDisposables.Add(data->MusicEnabled.Subscribe([this](const bool& on) {
            _musicOn = on;
            // Before loading has finished this call returns at once; the stored setting is applied
            // when loading ends.
            UpdateMusic();
        }));
    }
    auto* ui = co_await Managers::ResolveAsync<Brimlet::Core::UI::Manager::UIManager>();
    if (ui != nullptr) {
        LifetimeDisposables.Add(
            ui->UiButtonClicked.Subscribe([this] { Play(SoundTypes::UIButtonClick); }));
    }
    // After the first frame, and before start-up ends, so that every problem is still logged.
    co_await Engine::NextFrame();
    OpenAndLoad();
}

void MSounds::OpenAndLoad() {
    std::string problem;
    if (!Audio::Open(&problem)) {
        Log("No audio device (" + problem + "): the game runs silent");
    } else if (_config == nullptr) {
        LogError("No sounds: " + _configFile + " did not load");
    } else {
        for (const auto& [type, clip] : _config->Sounds) {
            const int index = static_cast<int>(type);
            // Checked before the cast to size_t, which would turn a negative value into a huge
            // index.
            if (index < 0 || index >= Configs::kSoundTypesCount) {
                continue;  // the configuration's own check names unknown kinds
            }
            // The coin sound alone is loaded in several pitched copies; the others get one copy
            // with no spread.
            const bool coin = type == SoundTypes::CoinArrived;
            _clips[static_cast<size_t>(index)] =
                LoadOne(std::string("Sounds[") + Configs::ToString(type) + "]", clip, false,
                        coin ? kCoinVariants : 1, coin ? kCoinPitchSpread : 0.0f);
            _volumes[static_cast<size_t>(index)] = clip.Volume;
        }
        if (const auto* music = _config->Music.TryGet(Configs::MusicTypes::DefaultMusic)) {
            _music = LoadOne("Music[DefaultMusic]", *music, true, 1, 0.0f);
            _musicVolume = music->Volume;
        }
    }
    // Set on each path, also without a device or a configuration, and before the call below, which
    // does nothing while it is false.
    _loaded = true;
    UpdateMusic();
}

int MSounds::LoadOne(const std::string& entry, const Configs::AudioClipParameters& clip, bool music,
                     int variants, float spread) {
    const std::filesystem::path file = _folder / (clip.Clip + ".wav");
    std::string error;
    int id = Audio::kNoClip;
    // The name is checked before any load is tried; for a refused name the path built above serves
    // only the message.
    if (!PlainName(clip.Clip)) {
        error = "a clip is named by its file name in the sounds folder";
    } else {
        id = music ? Audio::LoadMusic(file.string(), error)
                   : Audio::LoadClip(file.string(), error, variants, spread);
    }
    if (id == Audio::kNoClip) {
        LogError(_configFile + ": " + entry + ": the clip \"" + clip.Clip + "\" (" + file.string() +
                 ") cannot be played: " + error + "; the game goes on without it");
    }
    return id;
}

void MSounds::Play(SoundTypes type) {
    const int index = static_cast<int>(type);
    if (!_soundOn || index < 0 || index >= Configs::kSoundTypesCount || _config == nullptr ||
        !_config->Sounds.Contains(type)) {
        return;
    }
    // Unsigned overflow wraps by definition. The shift keeps the upper 16 bits, so the value
    // handed over lies between 0 and 65535 and is never negative.
    _pitchState = _pitchState * 1664525u + 1013904223u;
    Audio::Play(_clips[static_cast<size_t>(index)], _volumes[static_cast<size_t>(index)],
                static_cast<int>(_pitchState >> 16));
    // Once the ring is full, this slot holds the oldest entry, which is overwritten.
    _played[_playedNext] = {type, Engine::Time::TimeSinceStart(), Audio::MixedFrames()};
    _playedNext = (_playedNext + 1) % kPlayedKept;
    _playedCount = std::min(_playedCount + 1, kPlayedKept);
}

const MSounds::PlayedSound& MSounds::Played(size_t i) const {
    // Adding the capacity first keeps the unsigned subtraction from wrapping. After 3 sounds it
    // gives (3 + 32 - 3) % 32 = 0; after 40 it gives (8 + 32 - 32) % 32 = 8. The index passed in
    // must be below PlayedCount().
    const size_t oldest = (_playedNext + kPlayedKept - _playedCount) % kPlayedKept;
    return _played[(oldest + i) % kPlayedKept];
}

bool MSounds::DeviceOpen() const {
    return Audio::IsOpen();
}

bool MSounds::MusicPlaying() const {
    return Audio::MusicPlaying();
}

void MSounds::UpdateMusic() {
    if (!_loaded) {
        return;
    }
    // The started flag makes repeated calls harmless, and a track that did not load never sets it.
    if (_musicOn && !_musicStarted && _music != Audio::kNoClip) {
        Audio::PlayMusic(_music, _musicVolume, kMusicFadeInSeconds);
        _musicStarted = true;
    } else if (!_musicOn && _musicStarted) {
        Audio::StopMusic(kMusicFadeOutSeconds);
        _musicStarted = false;
    }
}

void MSounds::OnManagerDisable() {
    // The clips belong to the device; the next enabling opens and loads them again.
    Audio::Close();
    // Ids from the closed device must not reach the next one.
    _clips.fill(Audio::kNoClip);
    _music = Audio::kNoClip;
    _loaded = false;
    _musicStarted = false;
}

void MSounds::OnApplicationPause(bool paused) {
    if (paused) {
        Audio::Pause();
    } else {
        Audio::Resume();
    }
}

void Sounds::Play(Configs::SoundTypes type) {
    // Scenes and tests without sound have no manager, and that is no fault.
    if (MSounds* manager = Brimlet::Core::ManagersCore::Managers::Resolve<MSounds>()) {
        manager->Play(type);
    }
}

}  // namespace Veltra::AppManagers
