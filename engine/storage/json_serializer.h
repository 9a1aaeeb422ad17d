// JSON for plain records: fields in declared order, observable values as {"value": ...}, ordered
// maps as three parallel arrays. Reading goes straight from the text into the record and names
// the member at fault; writing refuses what JSON cannot hold.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/storage/json_kinds.h"

namespace Engine::Json {

// A document that is not JSON, or a member that does not hold what its field needs.
class ReadError : public std::runtime_error {
public:
    ReadError(std::string path, std::string expected, const std::string& message)
        : std::runtime_error(message), Path(std::move(path)), Expected(std::move(expected)) {}
    std::string Path;      // "ConstructedRoads[2].Type"; empty for the document itself
    std::string Expected;  // "a whole number"
};

// A value JSON cannot hold (an infinity, NaN): nothing is written.
class WriteError : public std::runtime_error {
public:
    WriteError(std::string path, const std::string& message)
        : std::runtime_error(message), Path(std::move(path)) {}
    std::string Path;  // "Money.value"
};

namespace detail {
[[noreturn]] void ThrowWriteError(const WriteFault& fault);
}  // namespace detail

// The value as an ordered tree; throws WriteError for a non-finite number.
template <class T>
Value ToJson(const T& value) {
    detail::TreeSink sink;
    try {
        detail::Emit(value, sink);
    } catch (const detail::WriteFault& fault) {
        detail::ThrowWriteError(fault);
    }
    return sink.Take();
}

// Reads `json` into `out`, with the errors the same text would give. Records keep the current
// value of members the text lacks and ignore members they do not have.
template <class T>
void FromJson(const Value& json, T& out) {
    detail::ReadTree(json, detail::SlotOf(out));
}

// Compact text, no white space: the text ToJson(value).dump() gives, written directly (a large
// save record must not cost a tree of nodes). Throws WriteError naming the member that holds a
// non-finite number.
template <class T>
std::string Serialize(const T& value) {
    std::string out;
    out.reserve(256);
    detail::TextSink sink(out);
    try {
        detail::Emit(value, sink);
    } catch (const detail::WriteFault& fault) {
        detail::ThrowWriteError(fault);
    }
    return out;
}

// Parses `text`; malformed JSON, a number out of range of a double or nesting deeper than
// kMaxDepth throws ReadError saying what and where.
Value Parse(std::string_view text);

// Reads `text` straight into `out`, without a tree; throws ReadError for malformed text, a
// member of the wrong type, a number out of range or nesting deeper than kMaxDepth. The errors
// are those of Parse followed by FromJson. After an error `out` is partly read.
template <class T>
void Deserialize(std::string_view text, T& out) {
    detail::ReadText(text, detail::SlotOf(out));
}

}  // namespace Engine::Json
