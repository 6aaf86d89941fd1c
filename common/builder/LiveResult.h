#pragma once
// A result the grid may edit: a plain SELECT of one table's own columns with the table's key
// among them. A changed cell is written to that row alone, through the guarded connection, so
// the session's rights and the guard apply as to an Update run; an amount is typed and shown
// as the books show it and stored exactly.

#include "QueryGuard.h"

#include "db/TableDef.h"

#include <optional>

namespace orbalt::builder {

struct EditTarget {
    db::TableDef const* table = nullptr;
    QList<int> keyColumns;                 // result columns of the key, in key order
    QList<db::FieldDef const*> fields;     // the table's field of each result column
    bool editable(int column) const { return !keyColumns.contains(column); }
};

// nullptr-free target when the statement and its result allow editing; nullopt otherwise.
std::optional<EditTarget> editTarget(QString const& sql, QueryResult const& result);

// Writes `text` as the new value of (row, column) and puts it into the result. Throws
// EngineError when the text does not fit the field, the engine or the guard refuses, or the
// row is no longer there.
void writeCell(QueryGuard& guard, EditTarget const& target, QueryResult& result, int row, int column, QString const& text);

} // namespace orbalt::builder
