// Reading and writing the pieces of long texts.
#include "engine/storage/detail/piece_rows.h"

#include <sqlite3.h>

namespace Engine::detail {

// Converts lists of piece ids to and from bytes, and reads, adds and removes rows of the pieces
// table through four prepared statements. Prepare has to succeed before the row methods are used,
// and the connection passed to it must stay at the same address, because a pointer to it is kept.
// A StatementRun in each row operation resets its statement on every way out.
std::vector<int64_t> DecodePieceList(std::string_view bytes) {
    std::vector<int64_t> ids(bytes.size() / 8);
    for (size_t i = 0; i < ids.size(); ++i) {
        uint64_t v = 0;
        // Goes from the highest byte down: 02 01 followed by six zeros gives 1 at b = 1, then 1 *
        // 256 + 2 = 258. Without the unsigned cast, a byte of 0x80 or more could be sign-extended
        // over the higher bits.
        for (int b = 7; b >= 0; --b) {
            v = (v << 8) | static_cast<unsigned char>(bytes[i * 8 + static_cast<size_t>(b)]);
        }
        ids[i] = static_cast<int64_t>(v);
    }
    return ids;
}

std::string EncodePieceList(const std::vector<int64_t>& ids) {
    std::string bytes(ids.size() * 8, '\0');
    for (size_t i = 0; i < ids.size(); ++i) {
        auto v = static_cast<uint64_t>(ids[i]);
        for (size_t b = 0; b < 8; ++b, v >>= 8) {
            bytes[i * 8 + b] = static_cast<char>(v & 0xff);
        }
    }
    return bytes;
}

std::string PieceRows::Prepare(const SqliteConnection& connection) {
    _connection = &connection;
    if (_select.Prepare(connection, "SELECT bytes FROM pieces WHERE id = ?1") != SQLITE_OK ||
        _insert.Prepare(connection, "INSERT INTO pieces (bytes) VALUES (?1)") != SQLITE_OK ||
        _remove.Prepare(connection, "DELETE FROM pieces WHERE id = ?1") != SQLITE_OK ||
        _removeAll.Prepare(connection, "DELETE FROM pieces") != SQLITE_OK) {
        return connection.ErrorMessage();
    }
    return {};
}

int PieceRows::Read(const std::vector<int64_t>& ids, std::string& text,
                    std::vector<StoredPiece>* pieces) {
    for (const int64_t id : ids) {
        StatementRun run(_select);
        _select.BindInt(1, id);
        const int rc = _select.Step();
        if (rc != SQLITE_ROW) {
            // SQLITE_DONE without a row means the listed id does not exist. Text and pieces
            // appended before the failure stay in the outputs.
            return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
        }
        const std::string_view bytes = _select.ColumnBytes(0);
        // Appended at once, since the view dies when this pass resets the statement.
        text += bytes;
        if (pieces != nullptr) {
            pieces->push_back({id, bytes.size()});
        }
    }
    return SQLITE_OK;
}

int PieceRows::Insert(std::string_view bytes, int64_t& id) {
    StatementRun run(_insert);
    _insert.BindBlobUncopied(1, bytes);
    const int rc = _insert.Step();
    if (rc != SQLITE_DONE) {
        return rc;
    }
    // Read straight after the insert, as another insert on this connection would replace the
    // value.
    id = _connection->LastInsertRowId();
    return SQLITE_OK;
}

int PieceRows::Remove(int64_t id) {
    StatementRun run(_remove);
    _remove.BindInt(1, id);
    const int rc = _remove.Step();
    // Deleting an id that does not exist also ends in SQLITE_DONE and so counts as success.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int PieceRows::RemoveAll() {
    StatementRun run(_removeAll);
    const int rc = _removeAll.Step();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace Engine::detail
