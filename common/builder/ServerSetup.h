#pragma once
// Users' SQL on a PostgreSQL server: the role the report builder logs in as, made once by an
// administrator, and the scope table through which the program's own login tells the views
// which connection may read which schema, and write it.
//
// The role holds no rights of its own beyond logging in: the program's login grants it the
// view schemas (AmountViews.h) as it makes them, and each builder connection reaches only the
// schema its scope row names. The administrator step also takes from every role but the
// program's login what no report needs: the advisory locks the programs coordinate with,
// temporary objects, large objects and the public schema.

#include "db/Database.h"

#include <QStringList>

namespace orbalt::builder {

inline constexpr char ReportRole[] = "orbalt_report";
// schema-qualified: (pid, schema_name, writable)
inline constexpr char ScopeTable[] = "orbalt_builder.scope";

// The administrator step, on a superuser's connection to the books' database: makes or mends
// the report role (with `password` when not empty, sent as a SCRAM verifier), takes the rights
// above from PUBLIC and gives the programs' login (`login`, empty: the database's owner) back
// what it uses, and drops roles that
// earlier versions made per connection (`orbalt_q_` and 16 hex digits, nothing else). Returns
// one line per thing done. Throws EngineError.
QStringList setUpReportRole(QSqlDatabase& admin, QString const& login, QString const& password);

// The program's login makes the scope table when it is missing.
void ensureScopeTable(db::Database& owner);
// Lets the builder connection of server process `pid` read `schema`'s views, and change them
// when `writable`; rows of connections that are gone are cleared.
void scopeConnection(db::Database& owner, int pid, QString const& schema, bool writable);
void unscopeConnection(db::Database& owner, int pid);

} // namespace orbalt::builder
