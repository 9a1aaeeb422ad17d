// The game's sounds, synthesised from fixed numbers: the same samples on every build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Veltra::Tools::Sound {

struct Clip {
    std::string Name;  // the file's name without ".wav", as SoundsConfig names it
    int SampleRate = 44100;
    std::vector<int16_t> Samples;  // mono
};

// Every effect and the music loop, in a fixed order.
std::vector<Clip> MakeAllClips();
// One of them by name; an empty clip for an unknown name.
Clip MakeClip(const std::string& name);
std::vector<std::string> ClipNames();

// The clip as a 16-bit mono PCM WAV file.
std::vector<uint8_t> ToWav(const Clip& clip);

}  // namespace Veltra::Tools::Sound
