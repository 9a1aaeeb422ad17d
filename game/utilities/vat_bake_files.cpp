// bake.json and the raw half-float textures beside it.
#include "game/utilities/vat_bake_files.h"

#include <bit>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/storage/json_serializer.h"

namespace Veltra::Utilities {
namespace {

// Saving writes each clip's three textures as bare 16-bit values with no header, then the JSON
// that names them and holds their sizes. Loading goes the other way: it parses the JSON, checks
// each clip's numbers, and only then uses them to work out how many bytes each texture must have.
// The values are copied straight between memory and disk, so the byte order must match.
static_assert(std::endian::native == std::endian::little, "texture files are little-endian");

bool WriteRaw(const std::filesystem::path& path, const std::vector<uint16_t>& halves,
              std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(halves.data()),
              static_cast<std::streamsize>(halves.size() * sizeof(uint16_t)));
    // Closing flushes the buffer, so a full disk shows up in the test below.
    out.close();
    if (!out) {
        if (error != nullptr) {
            *error = path.string() + ": cannot be written";
        }
        return false;
    }
    return true;
}

// Names come from the JSON and are joined to the folder, so separators and dot names are refused.
bool PlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

// Why the clip's numbers do not describe a bake, or empty.
std::string CheckClip(const VatBakeFileClip& c) {
    if (c.name.empty()) {
        return "a clip without a name";
    }
    const std::string what = "clip \"" + c.name + "\": ";
    // The upper limit also keeps the next power of two within an int.
    if (c.vertices <= 0 || c.vertices > (1 << 24)) {
        return what + "vertices must be 1 to 16777216";
    }
    // A power of two that is not below 3 is at least 4; 64 rows go with 62 frames.
    if (c.rows < 3 || c.rows != Engine::NextPowerOfTwo(c.rows) || c.frames != c.rows - 2) {
        return what + "rows must be a power of two of 4 or more, and frames two fewer";
    }
    // The range is tested before NextPowerOfTwo is called.
    const auto pow2 = [](int v) { return v > 0 && v <= 16384 && v == Engine::NextPowerOfTwo(v); };
    if (!pow2(c.width) || !pow2(c.height)) {
        return what + "width and height must be powers of two up to 16384";
    }
    // 1000 vertices take a stride of 1024, so 16 rows need 16384 texels, such as 128 x 128. The
    // products are 64-bit because stride times rows can pass the int range.
    if (static_cast<int64_t>(c.width) * c.height !=
        static_cast<int64_t>(Engine::NextPowerOfTwo(c.vertices)) * c.rows) {
        return what + "width x height does not hold rows x the vertex stride";
    }
    // Written as a negation so that NaN fails too.
    if (!(c.dt > 0.0f) || !std::isfinite(c.dt)) {
        return what + "dt must be above 0";
    }
    for (const std::string* file : {&c.position, &c.normal, &c.tangent}) {
        if (!PlainName(*file)) {
            return what + "texture file \"" + *file + "\" is not a plain name in the folder";
        }
    }
    return {};
}

// The texture's halves, or a reason.
std::string ReadRaw(const std::filesystem::path& path, size_t expectedBytes,
                    std::vector<uint16_t>& out) {
    // With an error code, a missing file becomes a reason instead of an exception.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        return path.string() + ": missing";
    }
    // The size must match exactly, and it is tested before the buffer is resized.
    if (size != expectedBytes) {
        return path.string() + ": " + (size < expectedBytes ? "truncated" : "of the wrong size") +
               " (" + std::to_string(size) + " bytes, expected " + std::to_string(expectedBytes) +
               ")";
    }
    out.resize(expectedBytes / sizeof(uint16_t));
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(expectedBytes));
    if (!in) {
        return path.string() + ": cannot be read";
    }
    return {};
}

}  // namespace

// Works byte by byte, so a non-ASCII letter becomes several underscores. Different texture names
// can give the same file name; WriteVatBake sorts that out.
std::string VatFileName(const std::string& textureName) {
    std::string name = textureName;
    for (char& c : name) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!keep) {
            c = '_';
        }
    }
    return name + ".half";
}

// Stops at the first failure and leaves the files already written in place. The error pointer may
// be null.
bool WriteVatBake(const std::filesystem::path& dir, const std::string& model,
                  const VatBakeSettings& settings, std::span<const VatBakedClip> clips,
                  std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        if (error != nullptr) {
            *error = dir.string() + ": " + ec.message();
        }
        return false;
    }
    VatBakeFile file;
    file.model = model;
    file.samplingInterval = settings.SamplingInterval;
    std::set<std::string> used;
    // "a b_posTex" and "a.b_posTex" both become "a_b_posTex.half"; the second is saved as
    // "a_b_posTex_2.half". The number is added before the conversion, so the extension stays last.
    const auto unique = [&](const std::string& textureName) {
        std::string name = VatFileName(textureName);
        for (int n = 2; used.contains(name); ++n) {
            name = VatFileName(textureName + "_" + std::to_string(n));
        }
        used.insert(name);
        return name;
    };
    for (const VatBakedClip& clip : clips) {
        VatBakeFileClip entry;
        entry.name = clip.ClipName;
        entry.looping = clip.Layout.Looping;
        entry.vertices = clip.Layout.VertexCount;
        entry.width = clip.Layout.Width;
        entry.height = clip.Layout.Height;
        entry.rows = clip.Layout.Rows;
        entry.frames = clip.Layout.Frames;
        entry.dt = clip.Layout.Dt;
        entry.position = unique(clip.PositionName);
        entry.normal = unique(clip.NormalName);
        entry.tangent = unique(clip.TangentName);
        if (!WriteRaw(dir / entry.position, clip.Textures.Position, error) ||
            !WriteRaw(dir / entry.normal, clip.Textures.Normal, error) ||
            !WriteRaw(dir / entry.tangent, clip.Textures.Tangent, error)) {
            return false;
        }
        file.clips.push_back(std::move(entry));
    }
    // Written last, once every texture it names is on disk.
    const std::filesystem::path json = dir / "bake.json";
    std::ofstream out(json, std::ios::trunc);
    out << Engine::Json::ToJson(file).dump(2) << "\n";
    out.close();
    if (!out) {
        if (error != nullptr) {
            *error = json.string() + ": cannot be written";
        }
        return false;
    }
    return true;
}

// All or nothing: one bad clip or texture gives an empty list and a reason, even when earlier
// clips had loaded.
VatBakeLoad LoadVatBake(const std::filesystem::path& dir) {
    const std::filesystem::path json = dir / "bake.json";
    std::ifstream in(json);
    if (!in) {
        return {{}, json.string() + ": missing"};
    }
    std::stringstream text;
    text << in.rdbuf();
    VatBakeFile file;
    try {
        Engine::Json::Deserialize(text.str(), file);
    } catch (const Engine::Json::ReadError& e) {
        return {{}, json.string() + ": " + (e.Path.empty() ? "" : e.Path + ": ") + e.what()};
    }
    VatBakeLoad load;
    for (const VatBakeFileClip& info : file.clips) {
        // Must come before the layout is filled in, since the stride and byte counts below rely on
        // these limits.
        if (const std::string reason = CheckClip(info); !reason.empty()) {
            return {{}, json.string() + ": " + reason};
        }
        LoadedVatClip clip;
        clip.Info = info;
        Engine::VatLayout& l = clip.Layout;
        l.VertexCount = info.vertices;
        // Not stored in the file; worked out again from the vertex count.
        l.VertexStride = Engine::NextPowerOfTwo(info.vertices);
        l.Width = info.width;
        l.Height = info.height;
        l.Rows = info.rows;
        l.Frames = info.frames;
        l.Dt = info.dt;
        l.Looping = info.looping;
        // A looping clip also counts the step from its last frame back to its first. With 62
        // frames at 0.05, it lasts 3.1 seconds, and one that does not loop 3.05.
        l.Length = info.dt * static_cast<float>(info.frames - (info.looping ? 0 : 1));
        clip.Textures.Width = info.width;
        clip.Textures.Height = info.height;
        // Four 16-bit channels make 8 bytes a texel, so 128 x 128 needs 131072.
        const size_t bytes = static_cast<size_t>(info.width) * static_cast<size_t>(info.height) * 8;
        for (const auto& [name, texture] : {std::pair{&info.position, &clip.Textures.Position},
                                            std::pair{&info.normal, &clip.Textures.Normal},
                                            std::pair{&info.tangent, &clip.Textures.Tangent}}) {
            if (std::string reason = ReadRaw(dir / *name, bytes, *texture); !reason.empty()) {
                return {{}, std::move(reason)};
            }
        }
        load.Clips.push_back(std::move(clip));
    }
    return load;
}

}  // namespace Veltra::Utilities
