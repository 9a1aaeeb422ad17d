// veltra_bake MODEL.gltf OUTDIR: bakes every clip of a skinned model into vertex animation
// textures and bake.json. Exit status 2 names the file (and the clip) at fault; the clips that
// can be baked are written all the same.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/animation/skinned_model.h"
#include "game/utilities/vat_bake.h"
#include "game/utilities/vat_bake_files.h"

namespace {

// Turns the command line into bake settings, loads the model, requests a bake of each of its clips
// and writes whatever succeeded. Arguments are checked before the model is loaded, so a mistyped
// call fails quickly. Clips that could not be baked do not stop the run: they are listed after the
// files are written, and they turn the exit status into 2.
int Usage() {
    std::fprintf(
        stderr,
        "usage: veltra_bake MODEL.gltf OUTDIR [--interval SECONDS] [--loose]\n"
        "  --interval  seconds between samples (default 0.05)\n"
        "  --loose     keep each frame on its own row instead of packing towards a square\n");
    return 2;
}

// Bakes of more vertex records than this print a line per clip.
constexpr size_t kLongBake = 1'000'000;

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional;
    Veltra::Utilities::VatBakeSettings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // With no value after it, --interval fails this test, falls through to the "--" case and
        // prints the usage.
        if (arg == "--interval" && i + 1 < argc) {
            char* end = nullptr;
            settings.SamplingInterval = std::strtof(argv[++i], &end);
            // The first test catches text with no number at all, the second catches leftovers such
            // as the "s" in "0.05s".
            if (end == argv[i] || *end != '\0') {
                std::fprintf(stderr, "veltra_bake: --interval: \"%s\" is not a number\n", argv[i]);
                return 2;
            }
        } else if (arg == "--loose") {
            settings.PackTightly = false;
        } else if (arg.starts_with("--")) {
            return Usage();
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) {
        return Usage();
    }
    const std::string& modelPath = positional[0];
    const std::string& outDir = positional[1];
    // Written as a negated comparison so that NaN, which strtof accepts as text, is refused along
    // with zero and negatives. The record count below divides by this value.
    if (!(settings.SamplingInterval > 0.0f)) {
        std::fprintf(stderr, "veltra_bake: %s: the sampling interval must be above 0\n",
                     modelPath.c_str());
        return 2;
    }
    const Engine::SkinnedModelLoad load = Engine::LoadSkinnedModel(modelPath);
    if (!load.Model) {
        std::fprintf(stderr, "veltra_bake: %s\n", load.Error.c_str());
        return 2;
    }
    const Engine::SkinnedModel& model = *load.Model;
    std::vector<Veltra::Utilities::VatClipRequest> requests;
    size_t records = 0;
    for (const auto& clip : model.Clips) {
        requests.push_back({clip, clip->Looping});
        // Samples times vertices: a 2 second clip at 0.05 gives about 41 samples, so 1500 vertices
        // make about 61,500 records. The sum only decides whether progress is printed.
        records += static_cast<size_t>(clip->Length / settings.SamplingInterval + 1) *
                   model.Mesh->VertexCount();
    }
    if (requests.empty()) {
        std::fprintf(stderr, "veltra_bake: %s: the model has no clips\n", modelPath.c_str());
        return 2;
    }
    const bool longBake = records > kLongBake;
    // Holds references to requests and longBake, so both must outlive the bake call. The index
    // counts from 0, hence the + 1.
    const auto progress = [&](size_t index, const std::string& clip) {
        if (longBake) {
            std::fprintf(stderr, "veltra_bake: clip %zu of %zu: %s\n", index + 1, requests.size(),
                         clip.c_str());
        }
    };
    const Veltra::Utilities::VatBakeResult result =
        Veltra::Utilities::BakeVatClips(model, model.Name, requests, settings, {}, progress);
    std::string error;
    if (!Veltra::Utilities::WriteVatBake(outDir, model.Name, settings, result.Clips, &error)) {
        std::fprintf(stderr, "veltra_bake: %s\n", error.c_str());
        return 2;
    }
    // These come after the write, so a refused clip does not cost the others their files.
    for (const std::string& refused : result.Errors) {
        std::fprintf(stderr, "veltra_bake: %s: %s\n", modelPath.c_str(), refused.c_str());
    }
    std::printf("baked %zu of %zu clips of %s (%zu vertices) into %s\n", result.Clips.size(),
                requests.size(), modelPath.c_str(), model.Mesh->VertexCount(), outDir.c_str());
    return result.Errors.empty() ? 0 : 2;
}
