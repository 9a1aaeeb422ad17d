// Fonts: where the default font file is, found at start or set by the command line.
#pragma once

#include <string>
#include <vector>

namespace Engine {

class Fonts {
public:
    // The path set, else $VELTRA_FONT, else the first installed DejaVu Sans of the candidates;
    // empty if none exists.
    static std::string DefaultPath();
    static void SetDefaultPath(std::string path);
    // The bold face beside the default one ("<name>-Bold.ttf"); empty if there is none.
    static std::string BoldPath();
    // Where DejaVu Sans is installed on the systems we know.
    static const std::vector<std::string>& Candidates();
};

}  // namespace Engine
