#include "Migration.h"

#include "Store.h"

#include "db/Money.h"
#include "db/SystemTables.h"
#include "schema/Schema.h"

#include <QSqlQuery>

namespace orbalt::store {

namespace {

using db::Database;

struct Pair {
    QString name;
    db::DbLocation source, target;
    QList<db::TableDef> tables;
};

QString columns(Database& db, db::TableDef const& t)
{
    QStringList cols;
    for (auto const& f : t.fields)
        cols << db.quote(f.name);
    return cols.join(QStringLiteral(", "));
}

// Row count and the sum of every money field, as text for comparison.
QString fingerprint(Database& db, db::TableDef const& t)
{
    QStringList parts{db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(db.quote(t.name))).toString()};
    for (auto const& f : t.fields)
        if (f.type == db::FieldType::Money)
            parts << QString::number(
                db.dialect()
                    .fromDb(f.type, db.scalar(QStringLiteral("SELECT COALESCE(%1, 0) FROM %2").arg(db.dialect().moneySum(db.quote(f.name)), db.quote(t.name))))
                    .value<db::Money>()
                    .raw());
    return parts.join(u' ');
}

} // namespace

qint64 copyTable(db::Database& src, db::Database& dst, db::TableDef const& t)
{
    QStringList order;
    for (auto const& k : t.primaryKey)
        order << src.quote(k);
    QSqlQuery in = src.exec(QStringLiteral("SELECT %1 FROM %2%3")
                                .arg(columns(src, t), src.quote(t.name),
                                     order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order.join(u',')));
    QStringList marks;
    for (int i = 0; i < t.fields.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery out(dst.connection());
    if (!out.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(dst.quote(t.name), columns(dst, t), marks.join(u','))))
        throw dst.dialect().mapError(out.lastError(), db::Op::Insert);
    qint64 n = 0;
    while (in.next()) {
        for (int i = 0; i < t.fields.size(); ++i) {
            auto type = t.fields[i].type;
            out.bindValue(i, dst.dialect().toDb(type, src.dialect().fromDb(type, in.value(i))));
        }
        if (!out.exec())
            throw dst.dialect().mapError(out.lastError(), db::Op::Insert);
        ++n;
    }
    return n;
}

MigrationResult migrate(Settings const& from, Settings const& to)
{
    if (from.backend() == to.backend())
        throw StoreError(QStringLiteral("The data is on that backend already"));
    db::Session owner(QStringLiteral("Migration"));
    owner.addPassword(from.ownerPassword());
    Store source(from, owner), target(to, owner);
    if (!source.isInitialised())
        throw StoreError(QStringLiteral("There is no data to migrate at %1").arg(from.dataRoot()));
    if (target.isInitialised())
        throw StoreError(QStringLiteral("The target already holds a data tree; nothing was copied"));

    QList<Pair> pairs{
        {MasterAlias, source.masterLocation(), target.masterLocation(), schema::masterTables()},
        {EmptyDataAlias, source.templateLocation(), target.templateLocation(), schema::yearTables()},
    };
    auto const years = source.years();
    for (auto const& y : years)
        pairs.append({y.alias, source.yearLocation(y.company, y.year), target.yearLocation(y.company, y.year),
                      schema::yearTables()});

    MigrationResult result;
    QList<db::DbLocation> made;
    try {
        for (auto const& p : pairs) {
            if (!Database::exists(p.source))
                continue;
            Database src(p.name, owner), dst(p.name + QStringLiteral("-new"), owner);
            src.setLocation(p.source);
            src.open();
            dst.setLocation(p.target);
            dst.create();
            made << p.target;
            dst.createTables(p.tables);
            db::Transaction tx(dst);
            auto const& pw = db::passwordsTable();
            dst.exec(QStringLiteral("DELETE FROM %1").arg(dst.quote(pw.name)), {}, db::Op::Delete);
            copyTable(src, dst, pw);
            for (auto const& t : p.tables)
                if (src.dialect().tableExists(src, t.name))
                    result.rows += copyTable(src, dst, t);
            tx.commit();
            for (auto const& t : p.tables) {
                if (!src.dialect().tableExists(src, t.name))
                    continue;
                QString a = fingerprint(src, t), b = fingerprint(dst, t);
                if (a != b)
                    throw StoreError(QStringLiteral("%1.%2 differs after copying (%3 / %4)").arg(p.name, t.name, a, b));
                result.checked << QStringLiteral("%1.%2: %3").arg(p.name, t.name, a);
            }
            ++result.databases;
        }
    } catch (...) {
        for (auto const& loc : made)
            Database::destroy(loc);
        throw;
    }
    target.aliases().removeAlias(MasterAlias);
    target.aliases().createAlias(MasterAlias, target.masterLocation());
    target.aliases().removeAlias(EmptyDataAlias);
    target.aliases().createAlias(EmptyDataAlias, target.templateLocation());
    for (auto const& y : years) {
        target.aliases().removeAlias(y.alias);
        target.aliases().createAlias(y.alias, target.yearLocation(y.company, y.year));
    }
    return result;
}

} // namespace orbalt::store
