/*
 * Saves a batch of changed entries to SQLite in one transaction, and for a long text writes just
 * the pieces that differ from the stored ones. Prepare must succeed first. Commit then takes the
 * write lock, checks whether the remembered texts still match the file, and hands the changes to
 * Write, which notes each result in `_committed`. KeepCommittedTexts turns those notes into the
 * texts the next Commit compares against, so it has to run between two successful Commits.
 */
#include "engine/storage/detail/store_flush_writer.h"

#include <sqlite3.h>

#include <string_view>
#include <utility>
#include <variant>

#include "engine/storage/detail/store_value_codec.h"

namespace Engine::detail {

std::string FlushWriter::Prepare(SqliteConnection& connection, SqliteStatement& select,
                                 PieceRows& pieces) {
    _connection = &connection;
    _select = &select;
    _pieces = &pieces;
    struct Prepared {
        SqliteStatement& Statement;
        std::string_view Sql;
    };
    const Prepared statements[] = {
        {_begin, "BEGIN IMMEDIATE"},
        {_commit, "COMMIT"},
        {_rollback, "ROLLBACK"},
        {_upsert,
         "INSERT INTO entries (key, type, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {_remove, "DELETE FROM entries WHERE key = ?1"},
        {_removeAll, "DELETE FROM entries"},
        {_dataVersion, "PRAGMA data_version"},
    };
    for (const Prepared& p : statements) {
        if (p.Statement.Prepare(connection, p.Sql) != SQLITE_OK) {
            return connection.ErrorMessage();
        }
    }
    _texts.clear();
    // No version seen yet: the next Commit finds a mismatch and starts without kept texts.
    _textsVersion = -1;
    return {};
}

// What the file holds for `key` in pieces, from the texts kept since the last commit or
// read back. Null when the key is not kept in pieces; SQLite's result in `rc`.
const FlushWriter::PiecedText* FlushWriter::StoredPieces(const std::string& key, PiecedText& loaded,
                                                         int& rc) {
    rc = SQLITE_OK;
    if (auto it = _texts.find(key); it != _texts.end()) {
        return &it->second;
    }
    StatementRun run(*_select);
    _select->BindText(1, key);
    rc = _select->Step();
    if (rc != SQLITE_ROW) {
        // No row means the key is not stored yet, which is not an error.
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        return nullptr;
    }
    rc = SQLITE_OK;
    if (_select->ColumnInt(0) != kPiecedTextType) {
        return nullptr;
    }
    rc = _pieces->Read(DecodePieceList(_select->ColumnBytes(1)), loaded.Text, &loaded.Pieces);
    // Null alone does not tell a failed read from a key without pieces, so the caller checks `rc`
    // first. A non-null result points into `_texts` or at the caller's `loaded`.
    return rc == SQLITE_OK ? &loaded : nullptr;
}

// Stores one pending change; rc is SQLite's result. A long text goes into pieces, keeping
// those of the stored text that the change left as they were.
int FlushWriter::Write(const std::string& key, const std::optional<StoredValue>& value,
                       bool deleteAll) {
    PiecedText loaded;
    int rc = SQLITE_OK;
    // deleteAll has already emptied both tables, so there is nothing stored to compare with.
    const PiecedText* stored = deleteAll ? nullptr : StoredPieces(key, loaded, rc);
    if (rc != SQLITE_OK) {
        return rc;
    }
    const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    if (text != nullptr && text->size() >= kPiecedTextFrom) {
        const PiecePlan plan =
            stored ? PlanPieces(stored->Text, stored->Pieces, *text) : PlanPieces({}, {}, *text);
        std::vector<int64_t> ids;
        std::vector<StoredPiece> pieces;
        ids.reserve(plan.Pieces.size());
        pieces.reserve(plan.Pieces.size());
        // A dropped piece changes the id list even when no new piece is inserted.
        bool changed = stored == nullptr || !plan.Dropped.empty();
        for (const int64_t id : plan.Dropped) {
            if ((rc = _pieces->Remove(id)) != SQLITE_OK) {
                return rc;
            }
        }
        // With stored pieces 4, 5, 6 and a plan that drops 5 for one new piece, a single row is
        // inserted, say 7, and the list becomes 4, 7, 6.
        for (const PlannedPiece& piece : plan.Pieces) {
            int64_t id = piece.Id;
            if (!piece.Kept) {
                changed = true;
                rc =
                    _pieces->Insert(std::string_view(*text).substr(piece.Offset, piece.Length), id);
                if (rc != SQLITE_OK) {
                    return rc;
                }
            }
            ids.push_back(id);
            pieces.push_back({id, piece.Length});
        }
        if (changed) {
            const std::string list = EncodePieceList(ids);
            StatementRun run(_upsert);
            _upsert.BindText(1, key);
            _upsert.BindInt(2, kPiecedTextType);
            _upsert.BindBlobUncopied(3, list);
            if ((rc = _upsert.Step()) != SQLITE_DONE) {
                return rc;
            }
        }
        // Noted even when no row changed. `_texts` is left alone here because the transaction can
        // still be rolled back.
        _committed.push_back({key, std::move(pieces)});
        return SQLITE_OK;
    }
    // The key is being deleted or gets a value not kept in pieces. Its old pieces would otherwise
    // stay in the file with no entry listing them.
    if (stored != nullptr) {
        for (const StoredPiece& piece : stored->Pieces) {
            if ((rc = _pieces->Remove(piece.Id)) != SQLITE_OK) {
                return rc;
            }
        }
    }
    SqliteStatement& statement = value ? _upsert : _remove;
    StatementRun run(statement);
    statement.BindText(1, key);
    if (value) {
        BindValue(statement, 2, 3, *value);
    }
    if ((rc = statement.Step()) != SQLITE_DONE) {
        return rc;
    }
    _committed.push_back({key, std::nullopt});
    return SQLITE_OK;
}

std::string FlushWriter::Commit(const Changes& changes, bool deleteAll, bool& diskFull) {
    _committed.clear();
    // `rc`: a failure found here rather than by SQLite (a missing piece), which has none.
    auto fail = [&](int rc = SQLITE_OK) {
        // Read before the rollback, which would replace the connection's last error.
        const int code = sqlite3_extended_errcode(_connection->Handle());
        // The low byte of an extended code is its primary code: 778, a failed write, gives 10
        // (SQLITE_IOERR), not SQLITE_FULL.
        diskFull = (code & 0xff) == SQLITE_FULL;
        std::string error =
            code == SQLITE_OK && rc != SQLITE_OK ? sqlite3_errstr(rc) : _connection->ErrorMessage();
        // SQLite may already have rolled back by itself, as it can on a full disk; another
        // ROLLBACK would then fail.
        if (_connection->InTransaction()) {
            StatementRun run(_rollback);
            _rollback.Step();
        }
        // Whatever the rolled back transaction did, the kept texts may no longer match.
        _texts.clear();
        _textsVersion = -1;
        _committed.clear();
        return error;
    };
    {
        // Taking the write lock up front keeps other connections from committing between the
        // version check below and this commit.
        StatementRun run(_begin);
        if (_begin.Step() != SQLITE_DONE) {
            return fail();
        }
    }
    int64_t version = -1;
    {
        StatementRun run(_dataVersion);
        if (_dataVersion.Step() != SQLITE_ROW) {
            return fail();
        }
        version = _dataVersion.ColumnInt(0);
    }
    if (version != _textsVersion || deleteAll) {
        // Another connection wrote since: what it left is read back where needed.
        _texts.clear();
    }
    if (deleteAll) {
        StatementRun run(_removeAll);
        if (_removeAll.Step() != SQLITE_DONE || _pieces->RemoveAll() != SQLITE_OK) {
            return fail();
        }
    }
    for (const auto& [key, value] : changes) {
        if (const int rc = Write(key, value, deleteAll); rc != SQLITE_OK) {
            return fail(rc);
        }
    }
    StatementRun run(_commit);
    if (_commit.Step() != SQLITE_DONE) {
        return fail();
    }
    // This connection's own commits leave its data version as it was.
    _textsVersion = version;
    return {};
}

// Needs the same `changes` that Commit was given, since each noted key is looked up without a
// check. Texts moved out of it are no longer usable there.
void FlushWriter::KeepCommittedTexts(Changes& changes) {
    for (CommittedKey& c : _committed) {
        if (!c.Pieces) {
            // A text left here would name pieces that the commit removed.
            _texts.erase(c.Key);
            continue;
        }
        PiecedText& kept = _texts[c.Key];
        kept.Text = std::move(std::get<std::string>(*changes.find(c.Key)->second));
        kept.Pieces = std::move(*c.Pieces);
    }
    _committed.clear();
}

}  // namespace Engine::detail
