// Parsing with errors that say where the text broke.
#include "engine/storage/json_serializer.h"

namespace Engine::Json {

Value Parse(std::string_view text) {
    try {
        return Value::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        throw ReadError({}, "JSON text",
                        "malformed JSON at byte " + std::to_string(e.byte) + ": " + e.what());
    }
}

}  // namespace Engine::Json
