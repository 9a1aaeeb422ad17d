// How a stored value sits in a row of the entries table: its type number and its value, a long
// text as the list of its pieces; and values compared as the store keeps them.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/storage/detail/piece_rows.h"
#include "engine/storage/detail/sqlite_handle.h"
#include "engine/storage/stored_value.h"

namespace Engine::detail {

using EntryMap = std::map<std::string, StoredValue, std::less<>>;

// Reads the type and value columns of the current row; a text kept in pieces is read from
// `pieces`. Null with `rc` set when the row cannot be read.
std::optional<StoredValue> DecodeValue(const SqliteStatement& statement, int typeColumn,
                                       int valueColumn, PieceRows& pieces, int& rc);

// Binds the type number and the value of `value` to the statement's parameters.
void BindValue(SqliteStatement& statement, int typeIndex, int valueIndex, const StoredValue& value);

// Values compare as stored: a NaN float equals a NaN float.
bool SameValue(const StoredValue& a, const StoredValue& b);

// The same keys with the same values, as SameValue compares them.
bool SameEntries(const EntryMap& a, const EntryMap& b);

}  // namespace Engine::detail
