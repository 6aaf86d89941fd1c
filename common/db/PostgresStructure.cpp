// PostgreSQL's own account of a table in the current schema, from its catalogues.

#include "Database.h"
#include "Structure.h"

#include <QSqlQuery>

namespace orbalt::db {

namespace {

// The table's oid expression, for a name bound as the first parameter.
constexpr char const* Rel = "to_regclass(format('%I.%I', current_schema(), lower(?)))";

// Column names of a key in its order: `attrel` the table, `keys` its int2vector or array.
QString keyNames(char const* attrel, char const* keys)
{
    // Builds a scalar subquery, not a value: unnest WITH ORDINALITY pairs each attribute number
    // with its place in the key, the join finds the column name, and string_agg ordered by that
    // place keeps the key's order. For example, a key of attribute numbers {3,1} on columns a(1)
    // and c(3) gives "c,a".
    return QStringLiteral("(SELECT string_agg(a.attname, ',' ORDER BY k.ord) FROM unnest(%2) WITH ORDINALITY k(n, ord) "
                          "JOIN pg_attribute a ON a.attrelid = %1 AND a.attnum = k.n)")
        .arg(QLatin1String(attrel), QLatin1String(keys));
}

QStringList splitNames(QVariant const& v)
{
    // A null or empty result, such as a table without a primary key, gives an empty list because
    // empty parts are skipped.
    return v.toString().split(u',', Qt::SkipEmptyParts);
}

} // namespace

TableStructure readPostgresTable(Database& db, QString const& table)
{
    TableStructure s;
    s.name = table.toLower();
    // Rel holds the only placeholder in each catalogue query below, so each one binds just
    // {table}. For a table that does not exist, to_regclass yields NULL, no oid equals it, and
    // keys, indexes, links and checks all come back empty.
    QString const rel = QString::fromLatin1(Rel);

    // The table name is compared after lower(), so only tables stored under lower-case names are
    // found.
    QSqlQuery cols = db.exec(QStringLiteral("SELECT column_name, is_nullable, column_default FROM information_schema.columns "
                                            "WHERE table_schema = current_schema() AND table_name = lower(?) ORDER BY ordinal_position"),
                             {table}, Op::Read);
    // Each column is its name, whether it is required (is_nullable is "NO"), and its default text,
    // or a null string when it has none.
    while (nextRow(cols))
        s.columns.append({cols.value(0).toString(), cols.value(1).toString() == u"NO",
                          cols.value(2).isNull() ? QString() : cols.value(2).toString()});

    // Only the primary key constraint (contype 'p') is read.
    s.primaryKey = splitNames(db.scalar(QStringLiteral("SELECT %1 FROM pg_constraint c WHERE c.contype = 'p' AND c.conrelid = %2")
                                            .arg(keyNames("c.conrelid", "c.conkey"), rel),
                                        {table}));

    // One row per index column: generate_series numbers the columns, and pg_get_indexdef with that
    // number returns just that column's expression. Primary key indexes are left out because the
    // primary key is read above.
    QSqlQuery idx = db.exec(QStringLiteral("SELECT ci.relname, pg_get_indexdef(i.indexrelid, k, true) FROM pg_index i "
                                           "JOIN pg_class ci ON ci.oid = i.indexrelid, generate_series(1, i.indnatts) k "
                                           "WHERE i.indrelid = %1 AND NOT i.indisprimary ORDER BY ci.relname, k")
                                .arg(rel),
                            {table}, Op::Read);
    while (nextRow(idx)) {
        QString const name = idx.value(0).toString();
        // Sorting by index name groups the rows of each index together, so a change of name starts
        // a new index.
        if (s.indexes.isEmpty() || s.indexes.last().name != name)
            s.indexes.append({name, {}});
        QString term = idx.value(1).toString();
        // A column wrapped in lower() is marked case-insensitive and unwrapped: mid(6, size - 7)
        // drops the 6 characters of "lower(" and the closing ")". For example, "lower(name)" has
        // 11 characters, so it becomes mid(6, 4), which is "name".
        bool const ci = term.startsWith(QStringLiteral("lower("));
        if (ci)
            term = term.mid(6, term.size() - 7);
        // Removes the identifier quotes the server adds, so a quoted "Order" is stored as Order.
        term.remove(u'"');
        s.indexes.last().columns.append({term, ci});
    }

    // Each link is its name, its own columns, the master table, the master's columns in key order,
    // whether updates cascade (confupdtype 'c') and whether deletes are restricted (confdeltype
    // 'r').
    QSqlQuery fk = db.exec(QStringLiteral("SELECT c.conname, m.relname, %1, %2, c.confupdtype, c.confdeltype FROM pg_constraint c "
                                          "JOIN pg_class m ON m.oid = c.confrelid WHERE c.contype = 'f' AND c.conrelid = %3 "
                                          "ORDER BY c.conname")
                               .arg(keyNames("c.conrelid", "c.conkey"), keyNames("c.confrelid", "c.confkey"), rel),
                           {table}, Op::Read);
    while (nextRow(fk))
        s.links.append({fk.value(0).toString(), splitNames(fk.value(2)), fk.value(1).toString(), splitNames(fk.value(3)),
                        fk.value(4).toString() == u"c", fk.value(5).toString() == u"r"});

    // Only the names of check constraints are kept, not their expressions.
    QSqlQuery ck = db.exec(QStringLiteral("SELECT conname FROM pg_constraint WHERE contype = 'c' AND conrelid = %1").arg(rel),
                           {table}, Op::Read);
    while (nextRow(ck))
        s.checks << ck.value(0).toString();
    return s;
}

} // namespace orbalt::db
