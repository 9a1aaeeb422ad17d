// Content-defined cutting of long texts and the plan of which stored pieces an edit keeps.
#include "engine/storage/detail/text_pieces.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <unordered_map>

namespace Engine::detail {
namespace {

// A fixed random number for each byte value (splitmix64 from a fixed seed): the cuts of a text
// must fall at the same places in every run and every build, or an edit would rewrite it all.
constexpr std::array<uint64_t, 256> MakeGear() {
    std::array<uint64_t, 256> gear{};
    uint64_t state = 0x5645'4C54'5241'0001ull;
    for (uint64_t& g : gear) {
        state += 0x9E37'79B9'7F4A'7C15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EBull;
        g = z ^ (z >> 31);
    }
    return gear;
}
constexpr std::array<uint64_t, 256> kGear = MakeGear();

// The top bits of the hash depend on the last 64 bytes; 12 of them zero: one place in 4096.
constexpr uint64_t kCutMask = 0xFFF0'0000'0000'0000ull;

// A piece is looked up by its first bytes; every piece but a text's last is longer.
constexpr size_t kLookupBytes = 64;

uint64_t LookupKey(std::string_view bytes) {
    return std::hash<std::string_view>()(bytes.substr(0, kLookupBytes));
}

}  // namespace

size_t PieceEnd(std::string_view text, size_t start) {
    const size_t remaining = text.size() - start;
    if (remaining <= kMinPiece) {
        return text.size();
    }
    const size_t last = start + std::min(remaining, kMaxPiece);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    uint64_t hash = 0;
    for (size_t i = start + kMinPiece; i < last; ++i) {
        hash = (hash << 1) + kGear[bytes[i]];
        if ((hash & kCutMask) == 0) {
            return i + 1;
        }
    }
    return last;
}

PiecePlan PlanPieces(std::string_view oldText, const std::vector<StoredPiece>& oldPieces,
                     std::string_view newText) {
    PiecePlan plan;
    const size_t count = oldPieces.size();
    std::vector<size_t> starts(count);
    std::unordered_multimap<uint64_t, size_t> byStart;
    byStart.reserve(count);
    size_t offset = 0;
    for (size_t i = 0; i < count; ++i) {
        starts[i] = offset;
        if (oldPieces[i].Length >= kLookupBytes) {
            byStart.emplace(LookupKey(oldText.substr(offset, kLookupBytes)), i);
        }
        offset += oldPieces[i].Length;
    }
    std::vector<bool> used(count, false);

    // An old piece with the same bytes as the new text at a cut is the piece the new text is cut
    // into there: where a piece ends depends only on its own bytes. Only the old text's last
    // piece ended with its text, so it serves only as the new text's last piece.
    auto findOld = [&](size_t pos) -> size_t {
        const std::string_view rest = newText.substr(pos);
        if (rest.size() >= kLookupBytes) {
            const auto [first, last] = byStart.equal_range(LookupKey(rest));
            for (auto it = first; it != last; ++it) {
                const size_t i = it->second;
                const size_t length = oldPieces[i].Length;
                if (!used[i] && length <= rest.size() && (i + 1 < count || length == rest.size()) &&
                    std::memcmp(oldText.data() + starts[i], rest.data(), length) == 0) {
                    return i;
                }
            }
            return count;
        }
        const size_t i = count - 1;
        if (count > 0 && !used[i] && oldPieces[i].Length == rest.size() &&
            oldText.substr(starts[i]) == rest) {
            return i;
        }
        return count;
    };

    size_t pos = 0;
    while (pos < newText.size()) {
        if (const size_t i = findOld(pos); i < count) {
            used[i] = true;
            plan.Pieces.push_back({true, oldPieces[i].Id, pos, oldPieces[i].Length});
            pos += oldPieces[i].Length;
            continue;
        }
        const size_t end = PieceEnd(newText, pos);
        plan.Pieces.push_back({false, 0, pos, end - pos});
        pos = end;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!used[i]) {
            plan.Dropped.push_back(oldPieces[i].Id);
        }
    }
    return plan;
}

}  // namespace Engine::detail
