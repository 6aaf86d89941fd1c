#pragma once
// One statement of the user's running on the guard's connection, its rows read a batch at a
// time. Internal to QueryGuard: SQLite steps its statement; PostgreSQL reads through a cursor
// with libpq in single-row mode, so that no more than one row is ever held by the driver and a
// value over the limit is refused before it is copied.

#include "QueryGuard.h"

namespace orbalt::builder {

class QueryRun {
public:
    virtual ~QueryRun() = default;
    // Appends up to `count` rows; false once there are no more.
    virtual bool fetch(int count, std::vector<QVariantList>& rows) = 0;
    virtual bool more() const = 0;

    QStringList columns;
    int affected = -1;
};

std::unique_ptr<QueryRun> heldRun(QueryResult result);
std::unique_ptr<QueryRun> startSqliteRun(QueryGuard& guard, QSqlDatabase const& conn, QString const& statement);
std::unique_ptr<QueryRun> startPostgresRun(QueryGuard& guard, QSqlDatabase const& conn, QString const& statement,
                                           QString const& firstWord, bool keepRows);

} // namespace orbalt::builder
