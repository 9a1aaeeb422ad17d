// The default font's location.
#include "engine/render/font.h"

#include <cstdlib>
#include <filesystem>

namespace Engine {
namespace {
// Finds the font file afresh on each call. A path set by the caller wins, then the environment
// variable, then the first candidate that exists. The bold lookup starts from whatever path the
// default lookup returns.
std::string& SetPath() {
    static std::string path;
    return path;
}
}  // namespace

const std::vector<std::string>& Fonts::Candidates() {
    static const std::vector<std::string> candidates = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/local/share/fonts/DejaVuSans.ttf",
    };
    return candidates;
}

void Fonts::SetDefaultPath(std::string path) {
    SetPath() = std::move(path);
}

std::string Fonts::DefaultPath() {
    // An empty path counts as not set, so setting one brings the search back.
    if (!SetPath().empty()) {
        return SetPath();
    }
    if (const char* env = std::getenv("VELTRA_FONT"); env != nullptr && *env != '\0') {
        return env;
    }
    // With an error code, a failed check counts as not found instead of throwing.
    std::error_code ec;
    for (const std::string& candidate : Candidates()) {
        if (std::filesystem::is_regular_file(candidate, ec)) {
            return candidate;
        }
    }
    return {};
}

std::string Fonts::BoldPath() {
    const std::filesystem::path regular = DefaultPath();
    if (regular.empty()) {
        return {};
    }
    std::filesystem::path bold = regular;
    // DejaVuSans.ttf becomes DejaVuSans-Bold.ttf in the same directory.
    bold.replace_filename(regular.stem().string() + "-Bold" + regular.extension().string());
    std::error_code ec;
    return std::filesystem::is_regular_file(bold, ec) ? bold.string() : std::string();
}

}  // namespace Engine
