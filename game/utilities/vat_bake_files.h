// Baked clips on disk: OUTDIR/bake.json describes every clip (name, looping, vertices, width,
// height, rows, frames, dt and its three texture files); each texture is raw RGBA16F, four
// little-endian halves per texel, row 0 first, so exactly width x height x 8 bytes.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "engine/storage/json_fields.h"
#include "game/utilities/vat_bake.h"

namespace Veltra::Utilities {

struct VatBakeFileClip {
    std::string name;
    bool looping = true;
    int vertices = 0;
    int width = 0;
    int height = 0;
    int rows = 0;
    int frames = 0;
    float dt = 0.0f;
    std::string position;  // file names inside the bake folder
    std::string normal;
    std::string tangent;

    static constexpr auto JsonFields() {
        using C = VatBakeFileClip;
        using Engine::Json::Field;
        return std::make_tuple(
            Field("name", &C::name), Field("looping", &C::looping), Field("vertices", &C::vertices),
            Field("width", &C::width), Field("height", &C::height), Field("rows", &C::rows),
            Field("frames", &C::frames), Field("dt", &C::dt), Field("position", &C::position),
            Field("normal", &C::normal), Field("tangent", &C::tangent));
    }
};

struct VatBakeFile {
    std::string model;
    float samplingInterval = 0.05f;
    std::vector<VatBakeFileClip> clips;

    static constexpr auto JsonFields() {
        using F = VatBakeFile;
        using Engine::Json::Field;
        return std::make_tuple(Field("model", &F::model),
                               Field("samplingInterval", &F::samplingInterval),
                               Field("clips", &F::clips));
    }
};

// A texture's name as a file name: letters, digits, '-' and '_' kept, anything else '_', so a
// clip's name can never reach outside the folder.
std::string VatFileName(const std::string& textureName);

// Writes bake.json and the textures into `dir` (made if missing). False with the path and the
// reason in `error`.
bool WriteVatBake(const std::filesystem::path& dir, const std::string& model,
                  const VatBakeSettings& settings, std::span<const VatBakedClip> clips,
                  std::string* error);

struct LoadedVatClip {
    VatBakeFileClip Info;
    Engine::VatLayout Layout;
    Engine::VatTextures Textures;
};

struct VatBakeLoad {
    std::vector<LoadedVatClip> Clips;
    std::string Error;  // "path: reason"; empty when everything loaded
};

// Reads a bake folder. Refused as a whole with the file and the reason: no or bad bake.json,
// a clip whose numbers do not fit together, a texture file name that is not a plain name in the
// folder, a texture file missing, truncated or of the wrong size.
VatBakeLoad LoadVatBake(const std::filesystem::path& dir);

}  // namespace Veltra::Utilities
