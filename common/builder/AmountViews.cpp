/*
 * Builds SQL that shows tables with Money columns as decimal amounts while the stored values stay
 * scaled integers. shownTables decides which tables appear, which columns are amounts, their
 * default literals and the key that makes a table writable. For SQLite, sqliteViewsSql creates
 * temp views that divide amounts by Money::Scale, with INSTEAD OF triggers that queue writes in a
 * temp table; sqliteApplySql replays the queue into main as deletes, then updates, then inserts,
 * and empties it. For PostgreSQL, postgresViewsSql creates views in a separate schema whose
 * trigger functions convert amounts with a range check, and shows or writes rows only for
 * connections listed in the scope table.
 */
#include "AmountViews.h"

#include "ServerSetup.h"

#include "db/Money.h"
#include "schema/Schema.h"

namespace orbalt::builder {

namespace {

// Names come from the database as it spells them.
QString q(QString const& name)
{
    // Embedded double quotes are doubled: a"b becomes "a""b".
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString literal(QString const& text)
{
    // Embedded single quotes are doubled: O'Neil becomes 'O''Neil'.
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The largest amount as an exact decimal literal: 999999999999.9999.
QString maxAmount()
{
    constexpr std::int64_t raw = db::Money::MaxRaw;
    // The integer part is raw / Scale, and the remainder is padded to four digits, so a remainder
    // of 5 prints as .0005.
    return QStringLiteral("%1.%2").arg(raw / db::Money::Scale).arg(raw % db::Money::Scale, 4, 10, QLatin1Char('0'));
}

QString joined(QStringList const& parts, QString const& separator = QStringLiteral(", "))
{
    return parts.join(separator);
}

bool hidden(QString const& table)
{
    // Passwords and RecordLocks never get views, whatever their case.
    return table.compare(u"Passwords", Qt::CaseInsensitive) == 0 || table.compare(u"RecordLocks", Qt::CaseInsensitive) == 0;
}

} // namespace

QList<ShownTable> shownTables(db::Dialect const& dialect, QList<std::pair<QString, QStringList>> const& tableColumns)
{
    QList<ShownTable> out;
    for (auto const& [name, columns] : tableColumns) {
        // SQLite's own sqlite_ tables are skipped as well.
        if (hidden(name) || name.startsWith(u"sqlite_", Qt::CaseInsensitive))
            continue;
        ShownTable t;
        t.name = name;
        t.columns = columns;
        db::TableDef const* def = schema::findTable(name);
        for (QString const& c : columns) {
            db::FieldDef const* f = def ? def->field(c) : nullptr;
            // A column is an amount only when the schema knows both the table and the field and
            // the field's type is Money. Columns the schema does not know get no default literal.
            t.amount << (f && f->type == db::FieldType::Money);
            t.defaults << (f && f->defaultValue.isValid() ? dialect.defaultLiteral(*f) : QString());
        }
        // Tables the schema does not know, and those with sums set, never reach this assignment,
        // so writable stays as the struct leaves it.
        if (def && !def->sums) {
            for (QString const& k : def->primaryKey) {
                // Key columns are matched without regard to case but kept in the database's
                // spelling. One key column missing from the list clears the whole key, and the
                // table then stays read-only.
                auto c = std::find_if(columns.begin(), columns.end(), [&](QString const& n) { return n.compare(k, Qt::CaseInsensitive) == 0; });
                if (c == columns.end()) {
                    t.key.clear();
                    break;
                }
                t.key << *c;
            }
            t.writable = !t.key.isEmpty();
        }
        out << t;
    }
    return out;
}

QString viewSchema(QString const& schema)
{
    // For example, Sales gives sales_sql.
    return schema.toLower() + QStringLiteral("_sql");
}

// ---- SQLite ----

QString sqliteQueue(QString const& table)
{
    // For example, CostData gives the queue CostData$q.
    return table + QStringLiteral("$q");
}

namespace {

// NEW.<column> as stored units; refuses what is not an amount. `unchanged` is the stored
// value to keep when an update leaves the amount as it was (exact beyond a double's digits).
QString sqliteUnits(ShownTable const& t, int c, QString const& unchanged)
{
    QString const v = QStringLiteral("NEW.") + q(t.columns[c]);
    QString const name = t.columns[c];
    // The branches are tried in order. NULL passes through. On update, an amount equal to the old
    // one keeps the stored integer, so a value read through the view's division and written back
    // is not rounded. Text or blobs abort, and anything beyond the maximum aborts. An integer is
    // multiplied exactly, and a real is multiplied and rounded: with Scale 10000, 12.34 becomes
    // 123400.
    QString out = QStringLiteral("CASE WHEN %1 IS NULL THEN NULL ").arg(v);
    if (!unchanged.isEmpty())
        out += QStringLiteral("WHEN %1 IS OLD.%2 THEN %3 ").arg(v, q(name), unchanged);
    out += QStringLiteral("WHEN typeof(%1) NOT IN ('integer', 'real') THEN RAISE(ABORT, %2) "
                          "WHEN abs(%1) > %3 THEN RAISE(ABORT, %4) "
                          "WHEN typeof(%1) = 'integer' THEN %1 * %5 "
                          "ELSE CAST(round(%1 * %5) AS INTEGER) END")
               .arg(v, literal(QStringLiteral("%1: not an amount").arg(name)), maxAmount(),
                    literal(QStringLiteral("Amount out of range: %1").arg(name)))
               .arg(db::Money::Scale);
    return out;
}

QString keyMatch(ShownTable const& t, QString const& row, QString const& queued)
{
    QStringList parts;
    for (int k = 0; k < t.key.size(); ++k)
        parts << QStringLiteral("%1.%2 = %3.k%4").arg(row, q(t.key[k]), queued).arg(k);
    return joined(parts, QStringLiteral(" AND "));
}

} // namespace

QStringList sqliteViewsSql(QList<ShownTable> const& tables)
{
    QStringList out;
    for (ShownTable const& t : tables) {
        QStringList shown;
        for (int c = 0; c < t.columns.size(); ++c)
            shown << (t.amount[c] ? QStringLiteral("%1 / %2.0 AS %1").arg(q(t.columns[c])).arg(db::Money::Scale) : q(t.columns[c]));
        // The temp view takes the table's own name, and SQLite looks in temp before main, so
        // unqualified names reach the view while main.<name> still reaches the table.
        out << QStringLiteral("CREATE TEMP VIEW %1 AS SELECT %2 FROM main.%1").arg(q(t.name), joined(shown));
        if (!t.writable)
            continue;
        // A queue row holds the operation, the old key values k0… and the new column values c0….
        QStringList queueColumns{QStringLiteral("op")};
        for (int k = 0; k < t.key.size(); ++k)
            queueColumns << QStringLiteral("k%1").arg(k);
        for (int c = 0; c < t.columns.size(); ++c)
            queueColumns << QStringLiteral("c%1").arg(c);
        QString const queue = q(sqliteQueue(t.name));
        out << QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(queue, joined(queueColumns));

        QStringList oldKeys, noKeys;
        for (QString const& k : t.key) {
            oldKeys << QStringLiteral("OLD.") + q(k);
            noKeys << QStringLiteral("NULL");
        }
        QStringList inserted, updated, none;
        for (int c = 0; c < t.columns.size(); ++c) {
            QString const v = QStringLiteral("NEW.") + q(t.columns[c]);
            QString ins = t.amount[c] ? sqliteUnits(t, c, {}) : v;
            if (!t.defaults[c].isEmpty())
                ins = QStringLiteral("COALESCE(%1, %2)").arg(ins, t.defaults[c]);
            inserted << ins;
            QStringList stored;
            for (QString const& k : t.key)
                stored << QStringLiteral("%1 = OLD.%1").arg(q(k));
            // The unchanged value is the row's stored integer, fetched by the old key.
            updated << (t.amount[c] ? sqliteUnits(t, c, QStringLiteral("(SELECT %1 FROM main.%2 WHERE %3)")
                                                             .arg(q(t.columns[c]), q(t.name), joined(stored, QStringLiteral(" AND "))))
                                    : v);
            none << QStringLiteral("NULL");
        }
        auto trigger = [&](QString const& suffix, QString const& event, QString const& values) {
            out << QStringLiteral("CREATE TEMP TRIGGER %1 INSTEAD OF %2 ON %3 BEGIN INSERT INTO %4 VALUES (%5); END")
                       .arg(q(t.name + suffix), event, q(t.name), queue, values);
        };
        // Inserts queue no key, updates queue the old key with the new values, and deletes queue
        // the old key with no values.
        trigger(QStringLiteral("$i"), QStringLiteral("INSERT"), joined(QStringList{QStringLiteral("'I'")} + noKeys + inserted));
        trigger(QStringLiteral("$u"), QStringLiteral("UPDATE"), joined(QStringList{QStringLiteral("'U'")} + oldKeys + updated));
        trigger(QStringLiteral("$d"), QStringLiteral("DELETE"), joined(QStringList{QStringLiteral("'D'")} + oldKeys + none));
    }
    return out;
}

QStringList sqliteApplySql(ShownTable const& t)
{
    if (!t.writable)
        return {};
    QString const table = QStringLiteral("main.") + q(t.name);
    QString const queue = QStringLiteral("temp.") + q(sqliteQueue(t.name));
    QStringList columns, queued;
    for (int c = 0; c < t.columns.size(); ++c) {
        columns << q(t.columns[c]);
        queued << QStringLiteral("w.c%1").arg(c);
    }
    // Deletes run first and updates match on the old key. Inserts follow in rowid order, so they
    // land in the order they were queued. Finally the queue is emptied so that nothing is applied
    // twice.
    return {
        QStringLiteral("DELETE FROM %1 AS r WHERE EXISTS (SELECT 1 FROM %2 AS w WHERE w.op = 'D' AND %3)")
            .arg(table, queue, keyMatch(t, QStringLiteral("r"), QStringLiteral("w"))),
        QStringLiteral("UPDATE %1 AS r SET (%2) = (%3) FROM %4 AS w WHERE w.op = 'U' AND %5")
            .arg(table, joined(columns), joined(queued), queue, keyMatch(t, QStringLiteral("r"), QStringLiteral("w"))),
        QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 AS w WHERE w.op = 'I' ORDER BY w.rowid")
            .arg(table, joined(columns), joined(queued), queue),
        QStringLiteral("DELETE FROM %1").arg(queue),
    };
}

// ---- PostgreSQL ----

QStringList postgresViewsSql(QString const& schema, QList<ShownTable> const& tables)
{
    QString const base = q(schema.toLower());
    QString const views = q(viewSchema(schema));
    // The units function lives in the views schema. It raises 22003 past the largest amount and
    // otherwise rounds the value times Scale to a bigint. Its search_path is pinned to pg_catalog.
    QString const units = views + QStringLiteral(".\"units$\"");
    // Only a connection the program's login has scoped to this schema sees rows, or writes.
    QString const scoped = QStringLiteral("EXISTS (SELECT FROM %1 s WHERE s.pid = pg_catalog.pg_backend_pid() AND s.schema_name = %2%3)")
                               .arg(QString::fromLatin1(ScopeTable), literal(schema.toLower()));
    QStringList out{
        QStringLiteral("CREATE SCHEMA %1").arg(views),
        QStringLiteral("CREATE FUNCTION %1(v numeric, field text) RETURNS bigint LANGUAGE plpgsql IMMUTABLE "
                       "SET search_path = pg_catalog AS $f$ BEGIN "
                       "IF abs(v) > %2 THEN RAISE EXCEPTION 'Amount out of range: %' , field USING ERRCODE = '22003'; END IF; "
                       "RETURN round(v * %3)::bigint; END $f$")
            .arg(units, maxAmount())
            .arg(db::Money::Scale),
    };
    for (ShownTable const& t : tables) {
        QString const view = views + u'.' + q(t.name);
        QString const stored = base + u'.' + q(t.name);
        QStringList shown;
        for (int c = 0; c < t.columns.size(); ++c)
            shown << (t.amount[c] ? QStringLiteral("%1 * 0.0001 AS %1").arg(q(t.columns[c])) : q(t.columns[c]));
        out << QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM %3 WHERE %4").arg(view, joined(shown), stored, scoped.arg(QString()));
        if (!t.writable)
            continue;
        QStringList columns, inserted, set, match;
        for (int c = 0; c < t.columns.size(); ++c) {
            QString const col = q(t.columns[c]);
            QString const v = QStringLiteral("NEW.") + col;
            QString const conv = t.amount[c] ? QStringLiteral("%1(%2, %3)").arg(units, v, literal(t.columns[c])) : v;
            columns << col;
            inserted << (t.defaults[c].isEmpty() ? conv : QStringLiteral("COALESCE(%1, %2)").arg(conv, t.defaults[c]));
            // An amount not distinct from its old value keeps the stored integer r.col, so reading
            // and writing it back does not round it.
            set << (t.amount[c] ? QStringLiteral("%1 = CASE WHEN %2 IS NOT DISTINCT FROM OLD.%1 THEN r.%1 ELSE %3 END").arg(col, v, conv)
                                : QStringLiteral("%1 = %2").arg(col, v));
        }
        for (QString const& k : t.key)
            match << QStringLiteral("r.%1 = OLD.%1").arg(q(k));
        QString const where = joined(match, QStringLiteral(" AND "));
        QString const fn = views + u'.' + q(t.name + QStringLiteral("$w"));
        // The function runs with its owner's rights and a pinned search_path. Without a writable
        // scope it raises 25006. When the update or delete finds no row, it returns NULL, so the
        // statement reports that no row changed.
        out << QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp "
                              "AS $f$ BEGIN "
                              "IF NOT %7 THEN RAISE EXCEPTION 'This connection may not change %2' USING ERRCODE = '25006'; END IF; "
                              "IF TG_OP = 'INSERT' THEN INSERT INTO %2 (%3) VALUES (%4); RETURN NEW; END IF; "
                              "IF TG_OP = 'UPDATE' THEN UPDATE %2 AS r SET %5 WHERE %6; ELSE DELETE FROM %2 AS r WHERE %6; END IF; "
                              "IF NOT FOUND THEN RETURN NULL; END IF; "
                              "IF TG_OP = 'UPDATE' THEN RETURN NEW; END IF; RETURN OLD; END $f$")
                   .arg(fn, stored, joined(columns), joined(inserted), joined(set), where, scoped.arg(QStringLiteral(" AND s.writable")));
        out << QStringLiteral("CREATE TRIGGER \"write$\" INSTEAD OF INSERT OR UPDATE OR DELETE ON %1 FOR EACH ROW EXECUTE FUNCTION %2()")
                   .arg(view, fn);
    }
    // Taking execute on these functions away from PUBLIC leaves them to the roles that are granted
    // them.
    out << QStringLiteral("REVOKE ALL ON ALL FUNCTIONS IN SCHEMA %1 FROM PUBLIC").arg(views);
    return out;
}

} // namespace orbalt::builder
