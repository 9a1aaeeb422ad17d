// veltra_soundgen: writes the game's sound clips as WAV files into a folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/sound_generator/synth.h"

// Renders the whole clip set in memory, then turns each clip into WAV bytes and writes it under
// its own name, replacing an older file. Exits with 2 on bad arguments and with 1 at the first
// failed write, leaving files already written in place.
int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "--out") {
        std::fprintf(stderr, "usage: veltra_soundgen --out FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[2];
    std::error_code ec;
    // A filesystem error does not throw here; a folder that is still missing makes the first write
    // fail.
    std::filesystem::create_directories(folder, ec);
    for (const auto& clip : Veltra::Tools::Sound::MakeAllClips()) {
        const std::filesystem::path file = folder / (clip.Name + ".wav");
        const auto bytes = Veltra::Tools::Sound::ToWav(clip);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "veltra_soundgen: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    return 0;
}
