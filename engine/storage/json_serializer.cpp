// Parsing with errors that say where the text broke.
#include "engine/storage/json_serializer.h"

#include <array>
#include <cstdio>

namespace Engine::Json {

namespace detail {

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

// The formatting of the JSON library itself, so both ways of writing give the same text.
void AppendDouble(std::string& out, double value) {
    std::array<char, 64> buffer{};
    char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), end);
}

}  // namespace detail

Value Parse(std::string_view text) {
    struct TooDeep {};
    // The library parses without recursion, but copies and walks of a tree recurse: a value
    // nested deeper than any real file is refused before it exists.
    const Value::parser_callback_t limit = [](int depth, Value::parse_event_t event, Value&) {
        if ((event == Value::parse_event_t::object_start ||
             event == Value::parse_event_t::array_start) &&
            depth >= kMaxDepth) {
            throw TooDeep{};
        }
        return true;
    };
    try {
        return Value::parse(text.begin(), text.end(), limit);
    } catch (const nlohmann::json::parse_error& e) {
        throw ReadError({}, "JSON text",
                        "malformed JSON at byte " + std::to_string(e.byte) + ": " + e.what());
    } catch (const nlohmann::json::out_of_range& e) {
        throw ReadError({}, "JSON text", std::string("number out of range: ") + e.what());
    } catch (const nlohmann::json::exception& e) {
        throw ReadError({}, "JSON text", std::string("unreadable JSON: ") + e.what());
    } catch (const TooDeep&) {
        throw ReadError(
            {}, "JSON text",
            "malformed JSON: nested deeper than " + std::to_string(kMaxDepth) + " levels");
    }
}

}  // namespace Engine::Json
