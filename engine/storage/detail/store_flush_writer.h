// The flush writer of the SQLite store: every pending change in one transaction, a long text
// in pieces that keeps those of the stored text the change left as they were.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/detail/piece_rows.h"
#include "engine/storage/detail/sqlite_handle.h"
#include "engine/storage/detail/text_pieces.h"
#include "engine/storage/stored_value.h"

namespace Engine::detail {

class FlushWriter {
public:
    // Every change since the last successful flush: a value, or nothing for a deleted key.
    using Changes = std::map<std::string, std::optional<StoredValue>, std::less<>>;

    // Prepares the writer's statements on `connection`; `select` (a key's type and value) and
    // `pieces` are the store's own, prepared on it too, and outlive the writer's use. Forgets
    // the texts it kept. Empty on success, else the error.
    std::string Prepare(SqliteConnection& connection, SqliteStatement& select, PieceRows& pieces);

    // Writes the changes in one transaction, after deleting every entry when `deleteAll`.
    // Empty on success, else the error, with the transaction rolled back and `diskFull` set
    // when the disk was full.
    std::string Commit(const Changes& changes, bool deleteAll, bool& diskFull);
    // After a successful Commit: keeps each text it put in pieces, moved out of `changes`, so
    // that the next save of it finds what it can keep without reading it back.
    void KeepCommittedTexts(Changes& changes);

private:
    // A text in pieces as this connection last committed it, with its pieces. Valid while no
    // other connection has written (the data version is the one seen then); dropping it is
    // always safe.
    struct PiecedText {
        std::string Text;
        std::vector<StoredPiece> Pieces;
    };
    // What a commit did to a key: its new pieces, or none when it is no longer kept in pieces.
    struct CommittedKey {
        std::string Key;
        std::optional<std::vector<StoredPiece>> Pieces;
    };

    const PiecedText* StoredPieces(const std::string& key, PiecedText& loaded, int& rc);
    int Write(const std::string& key, const std::optional<StoredValue>& value, bool deleteAll);

    SqliteConnection* _connection = nullptr;
    SqliteStatement* _select = nullptr;
    PieceRows* _pieces = nullptr;
    SqliteStatement _begin;
    SqliteStatement _commit;
    SqliteStatement _rollback;
    SqliteStatement _upsert;
    SqliteStatement _remove;
    SqliteStatement _removeAll;
    SqliteStatement _dataVersion;
    std::map<std::string, PiecedText, std::less<>> _texts;
    int64_t _textsVersion = -1;
    std::vector<CommittedKey> _committed;
};

}  // namespace Engine::detail
