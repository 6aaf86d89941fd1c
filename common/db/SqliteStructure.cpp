// SQLite's own account of a table: its table_info, index and foreign-key pragmas.

#include "Database.h"
#include "Structure.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <map>

namespace orbalt::db {

// Every query after the first uses the name as SQLite stores it, found without regard to case, so
// asking for "passwords" reads and reports the table "Passwords".
TableStructure readSqliteTable(Database& db, QString const& table)
{
    TableStructure s;
    s.name = db.scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {table})
                 .toString();

    std::map<int, QString> key;
    QSqlQuery cols = db.exec(QStringLiteral("SELECT name, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid"),
                             {s.name}, Op::Read);
    while (nextRow(cols)) {
        // A null dflt_value becomes an empty string, which means no default.
        s.columns.append({cols.value(0).toString(), cols.value(1).toInt() != 0,
                          cols.value(2).isNull() ? QString() : cols.value(2).toString()});
        if (int pk = cols.value(3).toInt(); pk > 0)
            key[pk] = cols.value(0).toString();
    }
    for (auto const& [pos, name] : key)
        s.primaryKey << name;

    // Origin 'c' keeps only indexes made by CREATE INDEX and leaves out those SQLite makes for
    // keys; key = 1 drops the rowid entry of index_xinfo; ordering by index name, then seqno,
    // keeps each index's rows together in column order, which the grouping below needs.
    QSqlQuery idx = db.exec(QStringLiteral("SELECT l.name, x.name, x.coll FROM pragma_index_list(?) l "
                                           "JOIN pragma_index_xinfo(l.name) x WHERE l.origin = 'c' AND x.key = 1 "
                                           "ORDER BY l.name, x.seqno"),
                            {s.name}, Op::Read);
    while (nextRow(idx)) {
        QString const name = idx.value(0).toString();
        if (s.indexes.isEmpty() || s.indexes.last().name != name)
            s.indexes.append({name, {}});
        // A column counts as case-insensitive only when its collation is NOCASE.
        s.indexes.last().columns.append({idx.value(1).toString(), idx.value(2).toString().compare(u"NOCASE", Qt::CaseInsensitive) == 0});
    }

    QSqlQuery fk = db.exec(QStringLiteral("SELECT id, \"table\", \"from\", \"to\", on_update, on_delete FROM "
                                          "pragma_foreign_key_list(?) ORDER BY id, seq"),
                           {s.name}, Op::Read);
    int lastId = -1;
    while (nextRow(fk)) {
        if (fk.value(0).toInt() != lastId) {
            lastId = fk.value(0).toInt();
            s.links.append({QString(), {}, fk.value(1).toString(), {}, fk.value(4).toString() == u"CASCADE",
                            fk.value(5).toString() == u"RESTRICT"});
        }
        s.links.last().columns << fk.value(2).toString();
        s.links.last().masterColumns << fk.value(3).toString();
    }

    // Named checks appear only in the table's statement.
    QString const sql = db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {s.name}).toString();
    // Captures the quoted name after CONSTRAINT, where a doubled quote stands for one: CONSTRAINT
    // "a""b" CHECK gives a"b.
    static QRegularExpression const check(QStringLiteral(R"re(CONSTRAINT\s+"((?:[^"]|"")+)"\s+CHECK)re"), QRegularExpression::CaseInsensitiveOption);
    for (auto it = check.globalMatch(sql); it.hasNext();)
        s.checks << it.next().captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return s;
}

} // namespace orbalt::db
