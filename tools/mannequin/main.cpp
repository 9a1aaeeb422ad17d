// veltra_mannequin OUTDIR: writes the mannequin, its crowd variant and its face pictures.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/mannequin/mannequin.h"

// Writes the two glTF models, which differ in mesh detail, and then four face pictures into a
// "faces" folder under the output directory. The first failure ends the run with status 2 and
// leaves the files already written in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: veltra_mannequin OUTDIR\n");
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    std::error_code ec;
    // Creates OUTDIR as well when it is missing, so this must come before the saves. Folders that
    // already exist are not an error.
    std::filesystem::create_directories(out / "faces", ec);
    if (ec) {
        std::fprintf(stderr, "veltra_mannequin: %s: %s\n", out.string().c_str(),
                     ec.message().c_str());
        return 2;
    }
    using Veltra::Tools::MannequinDetail;
    for (const auto& [detail, file] : {std::pair{MannequinDetail::Full, "mannequin.gltf"},
                                       std::pair{MannequinDetail::Crowd, "mannequin_crowd.gltf"}}) {
        std::string error;
        if (!Engine::SaveSkinnedModel(Veltra::Tools::MakeMannequin(detail), (out / file).string(),
                                      &error)) {
            std::fprintf(stderr, "veltra_mannequin: %s\n", error.c_str());
            return 2;
        }
    }
    // The number picks both the drawing and its name in kFaceNames, so the two must keep the same
    // order.
    for (int e = 0; e < 4; ++e) {
        const std::string path =
            (out / "faces" / (std::string("face_") + Veltra::Tools::kFaceNames[e] + ".png"))
                .string();
        std::string error;
        if (!Veltra::Tools::MakeFace(e).SavePng(path, &error)) {
            std::fprintf(stderr, "veltra_mannequin: %s: %s\n", path.c_str(), error.c_str());
            return 2;
        }
    }
    return 0;
}
