// veltra_mapgen: writes the continent map for a seed, or checks a map file.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "game/world/map_file.h"
#include "game/world/map_validation.h"
#include "tools/map_generator/map_generator.h"

namespace {

// Turns the command line into one of two jobs: checking a map file or writing the map of a seed.
// main parses the options by hand, and a check wins when both jobs are asked for. The exit code is
// 0 for success, 1 for a map with problems or an exception during the work, and 2 for a wrong
// command line or an output that cannot be written.
constexpr const char* kUsage =
    "usage: veltra_mapgen --seed N --out FILE [--trace]\n"
    "                                           write the map made from seed N; --trace tells\n"
    "                                           why attempts before the final one failed\n"
    "       veltra_mapgen --check FILE          list the problems of a map file\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "veltra_mapgen: %s\n%s", message.c_str(), kUsage);
    return 2;
}

int Check(const std::filesystem::path& file) {
    const auto map = Veltra::World::LoadMapFile(file);
    Veltra::World::MapRules rules;
    // The generator judges its own maps by this same palette size, so both places must change
    // together.
    rules.PaletteSize = Veltra::MapGen::kAreaPaletteSize;
    const auto errors = Veltra::World::ValidateMap(*map, file.string(), rules);
    for (const std::string& error : errors) {
        std::fprintf(stderr, "%s\n", error.c_str());
    }
    return errors.empty() ? 0 : 1;
}

// The whole text is made before the disk is touched, so a seed that yields no map throws before a
// folder or file is created.
int Generate(uint64_t seed, const std::filesystem::path& out, bool trace) {
    const std::string text = Veltra::World::MapFileToText(
        Veltra::MapGen::GenerateMap(seed, trace ? &std::cerr : nullptr));
    if (out.has_parent_path()) {
        std::filesystem::create_directories(out.parent_path());
    }
    // Written beside the target and moved over it, so a failed run leaves no half a map.
    const std::filesystem::path partial = out.string() + ".partial";
    {
        // The block ends the stream's life before the rename, which can fail on Windows while the
        // file is still open.
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file << text;
        // Flushing brings a write error to light here; the destructor would swallow it and the
        // rename would go ahead.
        if (!file.flush()) {
            return Fail("cannot write " + partial.string());
        }
    }
    std::filesystem::rename(partial, out);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string seedText;
    std::string out;
    std::string check;
    bool trace = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--trace") {
            trace = true;
            continue;
        }
        if (i + 1 >= argc) {
            return Fail("missing value after " + std::string(arg));
        }
        if (arg == "--seed") {
            seedText = argv[++i];
        } else if (arg == "--out") {
            out = argv[++i];
        } else if (arg == "--check") {
            check = argv[++i];
        } else {
            return Fail("unknown argument " + std::string(arg));
        }
    }
    try {
        if (!check.empty()) {
            return Check(check);
        }
        if (seedText.empty() || out.empty()) {
            return Fail("both --seed and --out are needed");
        }
        size_t used = 0;
        const uint64_t seed = std::stoull(seedText, &used);
        // stoull stops at the first character that is no digit: "12x" gives 12 with used = 2, but
        // the text has 3 characters.
        if (used != seedText.size()) {
            return Fail("seed " + seedText + " is not a whole number");
        }
        return Generate(seed, out, trace);
    } catch (const std::invalid_argument&) {
        return Fail("seed " + seedText + " is not a whole number");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "veltra_mapgen: %s\n", e.what());
        return 1;
    }
}
