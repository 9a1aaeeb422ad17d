// The frame stack, and the text reader that feeds it: RapidJSON's SAX reader, which checks the
// text as strictly as the tree parser and is several times faster. Numbers arrive as text and
// are converted here, with the tree parser's rules, so both ways read the same values.
#include "engine/storage/detail/json_reader.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <locale.h>
#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/storage/json_serializer.h"

namespace Engine::Json::detail {

// Fills typed targets from JSON events, which come from RapidJSON for text or from a walk over a
// parsed tree. A stack of frames mirrors the open objects and arrays; the table in each frame
// hands out the slot for the next value, and a slot without a table makes the reader skip that
// value. A value of the wrong type is noted by Fail and reading goes on, while Stop ends it.
// ReadText and ReadTree create the reader, feed it, and throw what was noted only at the end.
const char* Scalar::TypeName() const {
    switch (Kind) {
        case Type::Null:
            return "null";
        case Type::Boolean:
            return "boolean";
        case Type::String:
            return "string";
        default:
            return "number";
    }
}

void AppendName(std::string& path, std::string_view name) {
    if (!path.empty()) {
        path += '.';
    }
    path += name;
}

// Together with AppendName this builds paths such as player.items[2].
void AppendIndex(std::string& path, size_t index) {
    path += '[';
    path += std::to_string(index);
    path += ']';
}

namespace {
std::string Where(const std::string& path) {
    return path.empty() ? "the document" : "member \"" + path + "\"";
}
}  // namespace

// Frames are still open here only when reading ended early. They are abandoned from the innermost
// outwards; a frame that OnEnd closed is already off the stack.
Reader::~Reader() {
    while (_depth > 0) {
        Frame& frame = _frames[--_depth];
        if (frame.Table->Abandon != nullptr) {
            frame.Table->Abandon(frame);
        }
    }
}

// Says where the next value goes, and uses that place up. The root is given out once, a member's
// slot once per key, and an array moves on to its next element. Each value must therefore call
// this exactly once, or later elements land at the wrong index.
Slot Reader::TakeSlot() {
    if (_depth == 0) {
        const Slot root = _rootTaken ? Slot{} : _root;
        _rootTaken = true;
        return root;
    }
    Frame& top = _frames[_depth - 1];
    if (top.Object) {
        return std::exchange(_pending, Slot{});
    }
    const size_t index = top.Index++;
    return top.Table->Element(top, index);
}

bool Reader::OnScalar(const Scalar& value) {
    if (_skip > 0) {
        return true;
    }
    const Slot slot = TakeSlot();
    if (slot.Table != nullptr) {
        // On a mismatch ReadScalar is not called, so the target is left alone, and reading
        // continues with the next value.
        if ((slot.Table->Takes & kTakesScalar) != 0) {
            slot.Table->ReadScalar(slot.Target, value, *this);
        } else {
            Fail(slot.Table->Expected, value.TypeName());
        }
    }
    _skipNamed = false;
    return !Stopped();
}

bool Reader::OnBegin(bool object) {
    // Skipped levels count as well, so an ignored member cannot nest deeper than a read one. The
    // check also keeps _depth below kMaxDepth when a frame is pushed further down.
    if (_depth + _skip >= kMaxDepth) {
        Stop("at most " + std::to_string(kMaxDepth) + " levels of nesting",
             "nested deeper than " + std::to_string(kMaxDepth) + " levels");
        // Name where the nesting starts, not every level of it.
        std::string& path = _stop->Path;
        // For a[0][0][0] the first "][" is at position 3, and the path is cut to a[0].
        if (const size_t at = path.find("]["); at != std::string::npos) {
            path.resize(at + 1);
            _stop->Message =
                Where(path) + ": nested deeper than " + std::to_string(kMaxDepth) + " levels";
        }
        return false;
    }
    // Inside a skipped value only the nesting is counted, so that OnEnd can tell which bracket
    // closes it.
    if (_skip > 0) {
        ++_skip;
        return true;
    }
    const Slot slot = TakeSlot();
    if (slot.Table == nullptr) {
        _skip = 1;
        return true;
    }
    if ((slot.Table->Takes & (object ? kTakesObject : kTakesArray)) == 0) {
        Fail(slot.Table->Expected, object ? "object" : "array");
        // The container has the wrong type, so its contents are passed over; otherwise they would
        // be matched against the enclosing frame.
        _skip = 1;
        return !Stopped();
    }
    Frame& frame = _frames[_depth++];
    frame.Target = slot.Target;
    frame.Table = slot.Table;
    frame.Index = 0;
    frame.Order = 0;
    frame.Object = object;
    frame.Name = {};
    _skipNamed = false;
    if (slot.Table->Begin != nullptr) {
        slot.Table->Begin(frame);
    }
    return true;
}

bool Reader::OnKey(std::string_view key) {
    if (_skip > 0) {
        return true;
    }
    Frame& top = _frames[_depth - 1];
    // The slot waits in _pending until the value arrives and TakeSlot collects it. A key the table
    // does not know leaves an empty slot, and its name is kept so that Path can still name the
    // place.
    _pending = top.Table->Member != nullptr ? top.Table->Member(top, key) : Slot{};
    _skipNamed = _pending.Table == nullptr;
    if (_skipNamed) {
        _skipName.assign(key);
    }
    return true;
}

bool Reader::OnEnd() {
    if (_skip > 0) {
        if (--_skip == 0) {
            _skipNamed = false;
        }
        return true;
    }
    Frame& frame = _frames[_depth - 1];
    if (frame.Table->End != nullptr) {
        // End runs while its frame is still on the stack, so a failure reported from it gets the
        // right path and Parent still works.
        frame.Table->End(frame, *this);
    }
    --_depth;
    _skipNamed = false;
    return !Stopped();
}

// Replays a tree as the same events that text produces, so both go through the same checks. The
// recursion is bounded because OnBegin refuses to go past kMaxDepth.
bool Reader::FeedValue(const Value& tree) {
    Scalar s;
    switch (tree.type()) {
        case Value::value_t::object: {
            if (!OnBegin(true)) {
                return false;
            }
            for (auto it = tree.begin(); it != tree.end(); ++it) {
                if (!OnKey(it.key()) || !FeedValue(it.value())) {
                    return false;
                }
            }
            return OnEnd();
        }
        case Value::value_t::array: {
            if (!OnBegin(false)) {
                return false;
            }
            for (const Value& element : tree) {
                if (!FeedValue(element)) {
                    return false;
                }
            }
            return OnEnd();
        }
        case Value::value_t::boolean:
            s.Kind = Scalar::Type::Boolean;
            s.Bool = tree.get<bool>();
            break;
        case Value::value_t::number_integer:
            s.Kind = Scalar::Type::Integer;
            s.Int = tree.get<int64_t>();
            break;
        case Value::value_t::number_unsigned:
            s.Kind = Scalar::Type::Unsigned;
            s.Uint = tree.get<uint64_t>();
            break;
        case Value::value_t::number_float:
            s.Kind = Scalar::Type::Float;
            s.Float = tree.get<double>();
            break;
        case Value::value_t::string:
            s.Kind = Scalar::Type::String;
            s.Text = tree.get_ref<const std::string&>();
            break;
        // Null lands here and is sent as the default Scalar, just as TextEvents sends it.
        default:
            break;
    }
    return OnScalar(s);
}

// Reads a tree into a slot of the caller's choice. TakeSlot looks at _pending only when the
// innermost open frame is an object, so that has to be the case here.
bool Reader::Feed(const Value& tree, Slot slot) {
    _pending = slot;
    return FeedValue(tree);
}

bool Reader::FeedDocument(const Value& tree) {
    return FeedValue(tree);
}

// Frames lie next to each other in _frames, so the parent is the one before. The argument must be
// an element of that stack, not a copy, and not the bottom frame.
Frame& Reader::Parent(const Frame& frame) {
    return *(const_cast<Frame*>(&frame) - 1);
}

std::string Reader::Path(bool next) const {
    std::string path;
    for (int i = 0; i < _depth; ++i) {
        const Frame& frame = _frames[i];
        const bool top = i == _depth - 1;
        if (top && _skipNamed) {
            AppendName(path, _skipName);
        } else if (top && next && _skip == 0 && !frame.Object) {
            Frame following = frame;  // the element about to begin
            ++following.Index;
            frame.Table->Name(following, path);
        } else {
            frame.Table->Name(frame, path);
        }
    }
    return path;
}

// Keeps one mismatch, the one whose list of Order figures compares lowest: {1, 5} replaces {2},
// but an equal list does not replace the first found. Transparent frames add no figure. Once
// reading has stopped, nothing more is noted.
void Reader::Fail(std::string_view expected, const char* found) {
    if (Stopped()) {
        return;
    }
    std::vector<uint32_t> order;
    for (int i = 0; i < _depth; ++i) {
        if (!_frames[i].Table->Transparent) {
            order.push_back(_frames[i].Order);
        }
    }
    if (_wrong && !(order < _wrong->Order)) {
        return;
    }
    std::string path = Path(false);
    std::string message = Where(path) + ": expected " + std::string(expected) + ", found " + found;
    _wrong = Problem{std::move(path), std::string(expected), std::move(message), std::move(order)};
}

// The first stop wins; later ones are ignored. Callers return false afterwards so that the source
// of events ends too.
void Reader::Stop(std::string_view expected, const std::string& problem) {
    if (Stopped()) {
        return;
    }
    std::string path = Path(true);
    std::string message = Where(path) + ": " + problem;
    _stop = Problem{std::move(path), std::string(expected), std::move(message), {}};
}

// A stop goes before a mismatch. Only a stop can carry a position, counted from 1, and 0 means
// that none is known.
void Reader::ThrowIfFailed(size_t byte) const {
    if (_stop) {
        const std::string at = byte > 0 ? " at byte " + std::to_string(byte) : "";
        throw ReadError(_stop->Path, _stop->Expected, _stop->Message + at);
    }
    if (_wrong) {
        throw ReadError(_wrong->Path, _wrong->Expected, _wrong->Message);
    }
}

namespace {

// Made once and kept for the life of the process. strtod_l needs it to read "." as the decimal
// point whatever locale the process has set.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

// The tree parser's reading of a number: whole numbers as unsigned or signed 64-bit integers
// when they fit, everything else as the nearest double. False when no double holds it.
bool ConvertNumber(std::string_view text, Scalar& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    const bool whole = text.find_first_of(".eE") == std::string_view::npos;
    // "-5" becomes Integer and "5" Unsigned. 18446744073709551616 is one past the unsigned range,
    // so it falls through and is read as a double.
    if (whole) {
        if (text.front() == '-') {
            auto [end, ec] = std::from_chars(first, last, out.Int);
            if (ec == std::errc() && end == last) {
                out.Kind = Scalar::Type::Integer;
                return true;
            }
        } else {
            auto [end, ec] = std::from_chars(first, last, out.Uint);
            if (ec == std::errc() && end == last) {
                out.Kind = Scalar::Type::Unsigned;
                return true;
            }
        }
    }
    out.Kind = Scalar::Type::Float;
    auto [end, ec] = std::from_chars(first, last, out.Float);
    if (ec == std::errc() && end == last) {
        return true;
    }
    // Out of range both ways: overflow is refused, underflow reads as the C library reads it.
    const std::string copy(text);
    // from_chars reports overflow and underflow alike, and strtod tells them apart: 1e400 gives
    // infinity and is refused, 1e-400 gives 0 and is accepted. The copy supplies the closing NUL
    // that strtod needs.
    out.Float = strtod_l(copy.c_str(), nullptr, CLocale());
    return std::isfinite(out.Float);
}

// A surrogate half written as UTF-8, which only an escaped lone "\udc00" can produce.
bool HasEncodedSurrogate(const char* text, size_t length) {
    const char* end = text + length;
    for (const char* p = text; (p = static_cast<const char*>(std::memchr(p, '\xED', end - p)));
         ++p) {
        if (p + 1 < end && static_cast<unsigned char>(p[1]) >= 0xA0) {
            return true;
        }
    }
    return false;
}

// Passes RapidJSON's events on to the Reader. Returning false ends the parse, and the two flags
// tell ReadText when the cause lay in the text itself.
class TextEvents : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TextEvents> {
public:
    explicit TextEvents(Reader& reader) : _reader(reader) {}

    bool Null() { return _reader.OnScalar(Scalar{}); }
    bool Bool(bool b) {
        Scalar s;
        s.Kind = Scalar::Type::Boolean;
        s.Bool = b;
        return _reader.OnScalar(s);
    }
    // The parser hands over numbers as their characters, so integers keep all their digits until
    // ConvertNumber picks a type.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        Scalar s;
        if (!ConvertNumber({text, length}, s)) {
            OutOfRange = true;
            _reader.Stop("a number a double holds",
                         "number out of range: " + std::string(text, length));
            return false;
        }
        return _reader.OnScalar(s);
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        if (HasEncodedSurrogate(text, length)) {
            Malformed = true;
            return false;
        }
        Scalar s;
        s.Kind = Scalar::Type::String;
        s.Text = {text, length};
        return _reader.OnScalar(s);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        if (HasEncodedSurrogate(text, length)) {
            Malformed = true;
            return false;
        }
        return _reader.OnKey({text, length});
    }
    bool StartObject() { return _reader.OnBegin(true); }
    bool EndObject(rapidjson::SizeType) { return _reader.OnEnd(); }
    bool StartArray() { return _reader.OnBegin(false); }
    bool EndArray(rapidjson::SizeType) { return _reader.OnEnd(); }

    bool Malformed = false;
    bool OutOfRange = false;

private:
    Reader& _reader;
};

// The tree parser's account of malformed text, the one our messages have always given.
class SyntaxCheck final : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) override {
        const auto* syntax = dynamic_cast<const nlohmann::json::parse_error*>(&e);
        // An error that is not a parse_error has no byte of its own, so the position passed in is
        // used.
        Message = "malformed JSON at byte " + std::to_string(syntax ? syntax->byte : position) +
                  ": " + e.what();
        return false;
    }
    std::string Message;
};

[[noreturn]] void ThrowMalformed(std::string_view text, size_t byte, const char* problem) {
    // The text is parsed a second time, but only after a failure. If this parser finds nothing
    // wrong, RapidJSON's position and wording are used instead.
    SyntaxCheck check;
    nlohmann::json::sax_parse(text.begin(), text.end(), &check);
    if (check.Message.empty()) {
        check.Message = "malformed JSON at byte " + std::to_string(byte) + ": " + problem;
    }
    throw ReadError({}, "JSON text", check.Message);
}

// Iterative parsing keeps deeply nested text from using up the call stack, encoding validation
// refuses invalid UTF-8, and numbers as strings leave the conversion to ConvertNumber.
constexpr unsigned kTextFlags = rapidjson::kParseIterativeFlag |
                                rapidjson::kParseValidateEncodingFlag |
                                rapidjson::kParseNumbersAsStringsFlag;

}  // namespace

void ReadText(std::string_view text, Slot root) {
    Reader reader(root);
    TextEvents events(reader);
    rapidjson::MemoryStream stream(text.data(), text.size());
    rapidjson::Reader parser;
    const rapidjson::ParseResult result = parser.Parse<kTextFlags>(stream, events);
    // Comes before the syntax check: a handler that returns false makes the parser report an error
    // as well, which would otherwise pass for malformed text.
    if (reader.Stopped()) {
        reader.ThrowIfFailed(events.OutOfRange ? result.Offset() + 1 : stream.Tell() + 1);
    }
    if (result.IsError() || events.Malformed) {
        // The parser itself can refuse a number before RawNumber sees it. In [1e999, 2] it starts
        // at offset 1 and ends at 6, so the message quotes 1e999 and names byte 2.
        if (result.Code() == rapidjson::kParseErrorNumberTooBig) {
            // Every digit of the number is a number character; it ends where they do.
            const size_t start = result.Offset();
            const size_t end = text.find_first_not_of("+-.0123456789eE", start);
            reader.Stop("a number a double holds",
                        "number out of range: " + std::string(text.substr(start, end - start)));
            reader.ThrowIfFailed(start + 1);
        }
        ThrowMalformed(text, result.Offset() + 1, rapidjson::GetParseError_En(result.Code()));
    }
    // Like the tree parser, a NUL byte ends the text.
    reader.ThrowIfFailed();
}

void ReadTree(const Value& tree, Slot root) {
    Reader reader(root);
    // The result can be ignored, because whatever ended the walk early is thrown on the next line.
    // The reader's destructor then abandons the frames left open.
    reader.FeedDocument(tree);
    reader.ThrowIfFailed();
}

}  // namespace Engine::Json::detail
