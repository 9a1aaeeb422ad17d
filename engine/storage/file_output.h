// Writing a whole file with every write and the close checked: a full disk, a device that takes
// nothing (/dev/full) or a file that cannot be made is an error naming the path and the reason.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

// Replaces the file's content with `bytes`. Empty on success, else "'<path>': <reason>".
std::string WriteWholeFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace Engine
