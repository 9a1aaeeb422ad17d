// Text pieces of writing: escaped strings, the library's number format, paths of faults.
#include "engine/storage/detail/json_writer.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace Engine::Json::detail {

// Builds the small text pieces that writing JSON needs. Fault paths grow from the inside out, each
// container putting its own name or index in front: "name" becomes "[2].name", then
// "items[2].name". Strings are escaped and numbers formatted straight onto the end of the output.
void PrependName(std::string& path, std::string_view name) {
    if (path.empty()) {
        path = name;
    } else if (path.front() == '[') {
        path.insert(0, name);
    } else {
        path.insert(0, std::string(name) + ".");
    }
}

void PrependIndex(std::string& path, size_t index) {
    const std::string index_text = "[" + std::to_string(index) + "]";
    // No dot goes between two indexes, so nested arrays give "[1][2]"; an index before a member
    // name needs one.
    if (path.empty() || path.front() == '[') {
        path.insert(0, index_text);
    } else {
        path.insert(0, index_text + ".");
    }
}

std::string NonFiniteText(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    return value > 0 ? "infinity" : "-infinity";
}

void AppendEscaped(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be
                // negative and be taken for control characters.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
                    out += buffer;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void AppendDouble(std::string& out, double value) {
    std::array<char, 64> buffer{};
    // The value must be finite here. The returned end marks the length, as no NUL is written.
    char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), end);
}

}  // namespace Engine::Json::detail
