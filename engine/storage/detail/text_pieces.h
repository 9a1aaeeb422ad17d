// Cutting a long text into pieces at points chosen by its content, and planning which stored
// pieces a new version of the text can keep: an edit then rewrites the pieces around it only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine::detail {

// Texts this long or longer are kept in pieces; shorter ones in one row.
inline constexpr size_t kPiecedTextFrom = 4096;

// Pieces are at least kMinPiece long (but for a text's last one), at most kMaxPiece, about
// kMinPiece + 4 KiB on average; the largest still fits a 16 KiB page without overflow pages.
inline constexpr size_t kMinPiece = 2048;
inline constexpr size_t kMaxPiece = 12288;

// The end of the piece that starts at `start` (< text.size()). A cut falls where the last 64
// bytes hash to a chosen pattern, so it depends only on the bytes since `start`: after an edit
// the cuts fall again where they fell before, a piece or so behind it.
size_t PieceEnd(std::string_view text, size_t start);

// A stored piece: its row and its length.
struct StoredPiece {
    int64_t Id = 0;
    size_t Length = 0;
};

// The pieces of the new text in order: a kept stored piece, or a range of the new text to store.
struct PlannedPiece {
    bool Kept = false;
    int64_t Id = 0;     // when kept
    size_t Offset = 0;  // in the new text
    size_t Length = 0;
};

struct PiecePlan {
    std::vector<PlannedPiece> Pieces;
    // Stored pieces the new text no longer uses.
    std::vector<int64_t> Dropped;
};

// Plans the new text's pieces from the old text and its stored pieces (which concatenate to it):
// every stored piece whose bytes the new text still holds at one of its cuts is kept, however
// many edits lie between, so only the pieces an edit touched are stored anew.
PiecePlan PlanPieces(std::string_view oldText, const std::vector<StoredPiece>& oldPieces,
                     std::string_view newText);

}  // namespace Engine::detail
