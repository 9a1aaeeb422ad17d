// veltra_cvd IN.png OUT.png protanopia|deuteranopia: writes the picture as seen with the
// deficiency, to look at a screenshot the way a colour-blind player would.
#include <cstdio>
#include <string>

#include "colour_vision.h"
#include "engine/render/image.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: veltra_cvd IN.png OUT.png protanopia|deuteranopia\n");
        return 2;
    }
    const std::string kind = argv[3];
    if (kind != "protanopia" && kind != "deuteranopia") {
        std::fprintf(stderr, "veltra_cvd: unknown deficiency \"%s\"\n", argv[3]);
        return 2;
    }
    std::string error;
    auto image = Engine::Image::LoadPng(argv[1], &error);
    if (!image) {
        std::fprintf(stderr, "veltra_cvd: %s\n", error.c_str());
        return 1;
    }
    ColourVision::SimulateImage(*image, kind == "protanopia"
                                            ? ColourVision::Deficiency::Protanopia
                                            : ColourVision::Deficiency::Deuteranopia);
    if (!image->SavePng(argv[2], &error)) {
        std::fprintf(stderr, "veltra_cvd: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
