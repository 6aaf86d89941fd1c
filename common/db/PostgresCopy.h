#pragma once
// Rows sent to the server with COPY instead of INSERT statements: the server parses no SQL per
// row and the program formats no literals. Private to the engine layer.

#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QVariantList>

namespace orbalt::db {

// Writes rows of stored values (one after another, columns.size() each) into a table of the
// open transaction of a PostgreSQL connection. Returns false, having sent nothing, when COPY
// cannot be used now (no transaction open or a statement still running on the connection, a
// value of a type COPY is not told here); the caller then sends INSERTs. A refusal comes back
// in `error`, the transaction then being failed on the server.
bool copyRows(QSqlDatabase& connection, QString const& table, QStringList const& columns, QVariantList const& values,
              QSqlError& error);

} // namespace orbalt::db
