// Audio: sound clips and one music track on the platform's audio device (mixed in the device's
// own thread). Without a device everything here is a quiet no-op, so a game can call it blindly.
#pragma once

#include <cstdint>
#include <string>

namespace Engine {

class Audio {
public:
    static constexpr int kNoClip = -1;
    // Sounds that can sound at once; one more is refused rather than cutting another off.
    static constexpr int kChannels = 32;

    // Whether Open may use a device at all; off until the application allows it (a test or a
    // run faster than real time would otherwise play out of the speakers).
    static void SetDeviceAllowed(bool allowed);
    static bool DeviceAllowed();

    // Opens the default output device (44.1 kHz, 16-bit stereo). False, with the reason in
    // `problem`, when it is not allowed or there is none.
    static bool Open(std::string* problem = nullptr);
    // Stops everything and frees every clip and track.
    static void Close();
    static bool IsOpen();
    // The driver's name ("pulseaudio", "disk"), empty while closed.
    static std::string DriverName();
    static int SampleRate();

    // A WAV clip, decoded in full. `variants` copies (at least 1) at pitches spread evenly over
    // 1 - spread .. 1 + spread, so that a sound repeated often does not drone. kNoClip, with
    // `error`, when the file is missing, unreadable, truncated or not a clip.
    static int LoadClip(const std::string& path, std::string& error, int variants = 1,
                        float spread = 0.0f);
    // A music track, streamed from its file.
    static int LoadMusic(const std::string& path, std::string& error);

    // Starts a clip (`variant` wraps round its copies) at `volume` 0..1 on a free channel; the
    // channel, or -1 when none is free or nothing is open. Allocates nothing.
    static int Play(int clip, float volume, int variant = 0);
    static void StopSounds();
    // How many sounds are playing now.
    static int PlayingCount();

    // Loops a track forever, fading in over `fadeInSeconds`; replaces the one playing.
    static void PlayMusic(int music, float volume, float fadeInSeconds);
    static void StopMusic(float fadeOutSeconds);
    static bool MusicPlaying();

    // Going to the background and back: everything holds where it is.
    static void Pause();
    static void Resume();
    static bool Paused();
    // Waits, in real time and at most `maxSeconds`, for the sounds playing to finish: a run that
    // ends right after a sound still lets it reach the device.
    static void Drain(double maxSeconds);

    // Sample frames handed to the device since it opened: where in the output a sound started
    // now will begin (within one device buffer).
    static int64_t MixedFrames();
    // Waits, in real time and at most `maxSeconds`, until MixedFrames reaches `frames`; false
    // when it did not.
    static bool WaitUntilMixed(int64_t frames, double maxSeconds);
};

}  // namespace Engine
