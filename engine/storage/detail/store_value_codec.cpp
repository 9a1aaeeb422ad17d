#include "engine/storage/detail/store_value_codec.h"

#include <sqlite3.h>

#include <limits>
#include <type_traits>
#include <variant>

namespace Engine::detail {

// Reads the type and value columns of the current row; a text kept in pieces is read from
// `pieces`. Null with `rc` set when the row cannot be read.
std::optional<StoredValue> DecodeValue(const SqliteStatement& statement, int typeColumn,
                                       int valueColumn, PieceRows& pieces, int& rc) {
    rc = SQLITE_OK;
    switch (statement.ColumnInt(typeColumn)) {
        case static_cast<int>(StoredType::Int):
            return StoredValue(static_cast<int32_t>(statement.ColumnInt(valueColumn)));
        case static_cast<int>(StoredType::Float):
            if (statement.ColumnType(valueColumn) == SQLITE_NULL) {
                return StoredValue(std::numeric_limits<float>::quiet_NaN());
            }
            return StoredValue(static_cast<float>(statement.ColumnDouble(valueColumn)));
        case static_cast<int>(StoredType::String):
            return StoredValue(statement.ColumnText(valueColumn));
        case kPiecedTextType: {
            std::string text;
            rc = pieces.Read(DecodePieceList(statement.ColumnBytes(valueColumn)), text);
            if (rc != SQLITE_OK) {
                return std::nullopt;
            }
            return StoredValue(std::move(text));
        }
        default:
            // The table's CHECK admits no other type.
            return std::nullopt;
    }
}

void BindValue(SqliteStatement& statement, int typeIndex, int valueIndex,
               const StoredValue& value) {
    statement.BindInt(typeIndex, static_cast<int64_t>(value.index()));
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>) {
                statement.BindInt(valueIndex, v);
            } else if constexpr (std::is_same_v<T, float>) {
                // A float widens to double exactly and narrows back to the same float. SQLite
                // binds NaN as NULL, which DecodeValue reads back as NaN.
                statement.BindDouble(valueIndex, static_cast<double>(v));
            } else {
                statement.BindText(valueIndex, v);
            }
        },
        value);
}

// Values compare as stored: a NaN float equals a NaN float.
bool SameValue(const StoredValue& a, const StoredValue& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        return (*fa != *fa && fb != fb) || *fa == fb;
    }
    return a == b;
}

bool SameEntries(const EntryMap& a, const EntryMap& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || !SameValue(ia->second, ib->second)) {
            return false;
        }
    }
    return true;
}

}  // namespace Engine::detail
