// The rows of a long text kept in pieces: the list of piece ids stored as the text's value, and
// the statements that read, add and remove pieces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/detail/sqlite_handle.h"
#include "engine/storage/detail/text_pieces.h"

namespace Engine::detail {

// The entries table's type number of a text kept in pieces (beside the StoredType numbers).
inline constexpr int kPiecedTextType = 3;

// The ids as 8-byte little-endian numbers, in order; a trailing partial number is ignored
// (the table's CHECK admits none).
std::vector<int64_t> DecodePieceList(std::string_view bytes);
std::string EncodePieceList(const std::vector<int64_t>& ids);

class PieceRows {
public:
    // Empty on success, else the error.
    std::string Prepare(const SqliteConnection& connection);

    // Appends the pieces' bytes to `text` and, when given, their ids and lengths to `pieces`.
    // SQLITE_OK, SQLITE_CORRUPT for a missing piece, or the error of the read.
    int Read(const std::vector<int64_t>& ids, std::string& text,
             std::vector<StoredPiece>* pieces = nullptr);
    // SQLite's result; `id` is the new row's.
    int Insert(std::string_view bytes, int64_t& id);
    int Remove(int64_t id);
    int RemoveAll();

private:
    const SqliteConnection* _connection = nullptr;
    SqliteStatement _select;
    SqliteStatement _insert;
    SqliteStatement _remove;
    SqliteStatement _removeAll;
};

}  // namespace Engine::detail
