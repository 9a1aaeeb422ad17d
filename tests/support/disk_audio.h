// SDL's disk audio driver for tests: what the mixer hands the device is written to a file, read
// back here as 16-bit stereo frames.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace TestSupport {

class DiskAudio {
public:
    explicit DiskAudio(std::filesystem::path file) : _file(std::move(file)) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", _file.c_str(), 1);
        Engine::Audio::SetDeviceAllowed(true);
    }
    ~DiskAudio() {
        Engine::Audio::Close();
        Engine::Audio::SetDeviceAllowed(false);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    DiskAudio(const DiskAudio&) = delete;
    DiskAudio& operator=(const DiskAudio&) = delete;

    // Every sample written so far (left and right interleaved).
    std::vector<int16_t> Samples() const {
        std::ifstream in(_file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        std::vector<int16_t> samples(bytes.size() / 2);
        for (size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                              (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
        }
        return samples;
    }
    // The loudest sample of stereo frames [from, to).
    static int Peak(const std::vector<int16_t>& samples, int64_t from, int64_t to) {
        int peak = 0;
        for (int64_t i = std::max<int64_t>(0, from) * 2;
             i < std::min<int64_t>(static_cast<int64_t>(samples.size()), to * 2); ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(samples[static_cast<size_t>(i)])));
        }
        return peak;
    }

private:
    std::filesystem::path _file;
};

// A mono 16-bit PCM WAV of `frames` samples of a square wave at `level`, as file bytes.
inline std::string SquareWav(int rate, int frames, int16_t level) {
    std::string out;
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    const auto data = static_cast<uint32_t>(frames * 2);
    out += "RIFF";
    put(36 + data, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(static_cast<uint32_t>(rate), 4);
    put(static_cast<uint32_t>(rate * 2), 4);
    put(2, 2);
    put(16, 2);
    out += "data";
    put(data, 4);
    for (int i = 0; i < frames; ++i) {
        put(static_cast<uint16_t>((i / 50) % 2 == 0 ? level : -level), 2);
    }
    return out;
}

}  // namespace TestSupport
