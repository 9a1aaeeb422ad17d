// The reading machinery under the JSON kinds: a stack of frames fed with the events of a text or
// a tree, each frame a container being read into its target through its kind's table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine::Json {

using Value = nlohmann::ordered_json;

// Deeper nesting than this is refused by every reader: no real file needs it, and trees that
// deep cost stack in every recursive walk.
inline constexpr int kMaxDepth = 64;

namespace detail {

// A value that is not a container, as the reader hands it to a kind.
struct Scalar {
    enum class Type : uint8_t { Null, Boolean, Integer, Unsigned, Float, String };
    Type Kind = Type::Null;
    bool Bool = false;
    int64_t Int = 0;
    uint64_t Uint = 0;
    double Float = 0.0;
    std::string_view Text;

    // The JSON type name, as errors print it.
    const char* TypeName() const;
};

class Reader;
struct Frame;
struct Ops;

// Where the next value goes: a target and the table of its kind; no kind means skip it.
struct Slot {
    void* Target = nullptr;
    const Ops* Table = nullptr;
};

inline constexpr uint8_t kTakesScalar = 1;
inline constexpr uint8_t kTakesObject = 2;
inline constexpr uint8_t kTakesArray = 4;

// The table of one kind; containers only fill what their shape uses.
struct Ops {
    const char* Expected = "";  // what the kind takes, for "expected ..., found ..."
    uint8_t Takes = 0;
    bool Transparent = false;  // its children are ordered by the parent (see Frame::Order)
    void (*ReadScalar)(void* target, const Scalar&, Reader&) = nullptr;
    void (*Begin)(Frame&) = nullptr;
    Slot (*Member)(Frame&, std::string_view key) = nullptr;
    Slot (*Element)(Frame&, size_t index) = nullptr;
    void (*End)(Frame&, Reader&) = nullptr;
    void (*Abandon)(Frame&) = nullptr;  // reading stopped inside: release the scratch state
    void (*Name)(const Frame&, std::string& path) = nullptr;  // appends the current child
};

// An open container. `Order` places the current child in the order a tree read checks members
// (declared order for records, not text order), so that of several faults the same one is
// reported whichever way the record is read.
struct Frame {
    void* Target = nullptr;
    const Ops* Table = nullptr;
    size_t Index = 0;  // elements begun; for objects a search hint
    uint32_t Order = 0;
    bool Object = false;
    std::string_view Name;  // the current member, for paths
    alignas(std::max_align_t) unsigned char Scratch[64];

    template <class T>
    T& As() const {
        return *static_cast<T*>(Target);
    }
    template <class S, class... A>
    S& MakeState(A&&... args) {
        static_assert(sizeof(S) <= sizeof(Scratch));
        return *::new (static_cast<void*>(Scratch)) S(std::forward<A>(args)...);
    }
    template <class S>
    S& State() {
        return *std::launder(reinterpret_cast<S*>(Scratch));
    }
    template <class S>
    const S& State() const {
        return *std::launder(reinterpret_cast<const S*>(Scratch));
    }
    template <class S>
    void DropState() {
        State<S>().~S();
    }
};

// Appends ".name" (or "name" at the start) and "[i]" to a member path.
void AppendName(std::string& path, std::string_view name);
void AppendIndex(std::string& path, size_t index);

// The frame stack. Events come from the text (ReadText) or from a tree (Feed); kinds report
// wrong types with Fail and go on, so that a later syntax error still wins, as it would for a
// parse followed by a tree read.
class Reader {
public:
    explicit Reader(Slot root) : _root(root) {}
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool OnScalar(const Scalar& value);
    bool OnBegin(bool object);
    bool OnKey(std::string_view key);
    bool OnEnd();

    // The value `tree` into `slot`, as if its text came next (a member of the top frame).
    bool Feed(const Value& tree, Slot slot);
    // The whole tree as the document.
    bool FeedDocument(const Value& tree);

    // The value now being read does not have the JSON type its kind needs.
    void Fail(std::string_view expected, const char* found);
    // Reading cannot go on at the value that comes next: nesting too deep, a number out of
    // range. `byte`: where in the text, when reading a text.
    void Stop(std::string_view expected, const std::string& problem);
    bool Stopped() const { return _stop.has_value(); }

    Frame& Parent(const Frame& frame);
    // Throws the stop error or, failing that, the first wrong type; nothing when all is well.
    // `byte` (1-based) goes into the stop error's text when the events came from a text.
    void ThrowIfFailed(size_t byte = 0) const;

private:
    struct Problem {
        std::string Path;
        std::string Expected;
        std::string Message;
        std::vector<uint32_t> Order;
    };
    Slot TakeSlot();
    // The path of the value being read; `next`: of the one about to come instead.
    std::string Path(bool next) const;
    bool FeedValue(const Value& tree);

    Slot _root;
    bool _rootTaken = false;
    Slot _pending;
    int _depth = 0;
    int _skip = 0;            // open containers inside a value being skipped
    bool _skipNamed = false;  // the value skipped is the member _skipName of the top frame
    std::string _skipName;
    std::optional<Problem> _stop;
    std::optional<Problem> _wrong;
    Frame _frames[kMaxDepth];
};

// Reads `text` into the root slot; throws ReadError for malformed text, a wrong type, a
// number out of range or nesting deeper than kMaxDepth.
void ReadText(std::string_view text, Slot root);
// Reads a tree into the root slot, with the same errors as the text would give.
void ReadTree(const Value& tree, Slot root);

}  // namespace detail
}  // namespace Engine::Json
