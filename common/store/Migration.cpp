#include "Migration.h"

#include "Store.h"

#include "db/Money.h"
#include "db/MonthlySums.h"
#include "db/SystemTables.h"
#include "schema/Schema.h"

#include <QFile>
#include <algorithm>
#include <QSqlError>
#include <QSqlQuery>

namespace orbalt::store {

namespace {

// Parents before the tables that link to them: the target checks each link on every row copied.
QList<db::TableDef> inLinkOrder(QList<db::TableDef> tables)
{
    QList<db::TableDef> ordered;
    auto waiting = [&](db::TableDef const& t) {
        return t.link && std::any_of(tables.cbegin(), tables.cend(), [&](db::TableDef const& other) {
                   return other.name == t.link->masterTable && other.name != t.name;
               });
    };
    while (!tables.isEmpty()) {
        auto next = std::find_if(tables.begin(), tables.end(), [&](db::TableDef const& t) { return !waiting(t); });
        if (next == tables.end())
            next = tables.begin();   // a cycle of links: the schema has none
        ordered << *next;
        tables.erase(next);
    }
    return ordered;
}

using db::Database;

struct Pair {
    QString name;
    db::DbLocation source, target;
    QList<db::TableDef> tables;
};

// One row in the target's master from its first moment until the migration's last step.
db::TableDef const& migrationTable()
{
    static const db::TableDef def{
        QStringLiteral("Migration"),
        {
            {QStringLiteral("Mig_From"), db::FieldType::Text, 20, true},
            {QStringLiteral("Mig_Done"), db::FieldType::Integer, 0, true},
        },
        {QStringLiteral("Mig_From")},
        {},
        std::nullopt,
    };
    return def;
}

QString backendName(db::Backend backend)
{
    return backend == db::Backend::Postgres ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
}

// The master is built beside its place and moved there in one step, so that a master in
// place always carries its migration row.
db::DbLocation stagingLocation(db::DbLocation location)
{
    if (location.backend == db::Backend::Postgres)
        location.schema += QStringLiteral("_migrating");
    else
        location.path += QStringLiteral(".migrating");
    return location;
}

void putInPlace(Database& staged, db::DbLocation const& place)
{
    db::DbLocation const from = staged.location();
    if (place.backend == db::Backend::Postgres) {
        staged.exec(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(staged.quote(from.schema), staged.quote(place.schema)));
        staged.close();
        return;
    }
    staged.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));   // the whole database in its one file
    staged.close();
    if (!QFile::rename(from.path, place.path))
        throw StoreError(QStringLiteral("Cannot move %1 to %2").arg(from.path, place.path));
}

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

bool isUnfinishedMigration(Database& master)
{
    auto const& t = migrationTable();
    return master.dialect().tableExists(master, t.name)
           && master.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = 0").arg(master.quote(t.name), master.quote(u"Mig_Done")))
                      .toInt() > 0;
}

// Removes what an interrupted migration made: the template and every year its master lists
// (all of them were absent when it began), the master last so that a second interruption
// leaves it still marked. Refuses a target that is not an unfinished migration.
void removeUnfinished(Store& target, db::Session& owner)
{
    QList<db::DbLocation> made{target.templateLocation()};
    {
        Database master(QStringLiteral("Unfinished"), owner);
        master.setLocation(target.masterLocation());
        master.open();
        if (!isUnfinishedMigration(master))
            throw StoreError(target.settings().backend() == db::Backend::Postgres
                                 ? QStringLiteral("The target already holds a data tree in schema %1; nothing was copied "
                                                  "(to copy these books beside it, set PgSchemaPrefix in orbalt.ini)")
                                       .arg(target.masterLocation().schema)
                                 : QStringLiteral("The target already holds a data tree; nothing was copied"));
        QSqlQuery q = master.exec(QStringLiteral("SELECT %1, %2 FROM %3")
                                      .arg(master.quote(u"Alias_CN"), master.quote(u"Alias_Year"), master.quote(u"AliasData")));
        while (db::nextRow(q))
            made << target.yearLocation(q.value(0).toInt(), q.value(1).toString());
    }
    for (auto const& loc : made)
        Database::destroy(loc);
    Database::destroy(target.masterLocation());
}

} // namespace

void requireFinishedMigration(Database& master)
{
    if (isUnfinishedMigration(master))
        throw StoreError(QStringLiteral("The data on %1 is an interrupted migration and cannot be used: "
                                        "run 'orbalt migrate --to %1' again where the data came from")
                             .arg(backendName(master.location().backend)));
}

qint64 copyTable(db::Database& src, db::Database& dst, db::TableDef const& t)
{
    QStringList order;
    for (auto const& k : t.primaryKey)
        order << src.quote(k);
    // Read on the source's own connection: what it wrote in its open transaction is copied too.
    QSqlQuery in = src.exec(QStringLiteral("SELECT %1 FROM %2%3")
                                .arg(columns(src, t), src.quote(t.name),
                                     order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order.join(u',')));
    db::Transaction tx(dst);   // rows are written in batches, which live in a transaction
    qint64 n = 0;
    QVariantList row;
    row.reserve(t.fields.size());
    while (db::nextRow(in)) {
        row.clear();
        for (int i = 0; i < t.fields.size(); ++i) {
            auto type = t.fields[i].type;
            row << dst.dialect().toDb(type, src.dialect().fromDb(type, in.value(i)));
        }
        dst.queueInsert(t, row);
        ++n;
    }
    tx.commit();
    return n;
}

MigrationResult migrate(Settings const& from, Settings const& to, std::function<void(QString const&)> const& reached,
                        db::Progress& progress)
{
    auto const step = [&](QString const& name) {
        if (reached)
            reached(name);
    };
    if (from.backend() == to.backend())
        throw StoreError(QStringLiteral("The data is on that backend already"));
    db::Session owner(QStringLiteral("Migration"));
    owner.addPassword(from.ownerPassword());
    Store source(from, owner), target(to, owner);
    if (!source.isInitialised())
        throw StoreError(QStringLiteral("There is no data to migrate at %1").arg(from.dataRoot()));

    MigrationResult result;
    Database::destroy(stagingLocation(target.masterLocation()));   // a master never put in place
    if (target.isInitialised()) {
        removeUnfinished(target, owner);
        result.restarted = true;
    }

    QList<Pair> pairs{
        {MasterAlias, source.masterLocation(), target.masterLocation(), schema::masterTables()},
        {EmptyDataAlias, source.templateLocation(), target.templateLocation(), schema::yearTables()},
    };
    auto const years = source.years();
    for (auto const& y : years)
        pairs.append({y.alias, source.yearLocation(y.company, y.year), target.yearLocation(y.company, y.year),
                      schema::yearTables()});
    pairs.removeIf([](Pair const& p) { return !Database::exists(p.source); });
    // Whatever the master lists is removed again should this migration be interrupted, so
    // none of it may be there before.
    for (auto const& p : pairs)
        if (Database::exists(p.target))
            throw StoreError(QStringLiteral("The target already holds %1; nothing was copied").arg(p.name));

    qint64 tables = 0, copied = 0;
    for (auto const& p : pairs)
        tables += p.tables.size();
    progress.begin(QStringLiteral("Copying tables"), tables);

    QList<db::DbLocation> made;
    try {
        for (auto const& p : pairs) {
            bool const isMaster = made.isEmpty();
            Database src(p.name, owner), dst(p.name + QStringLiteral("-new"), owner);
            src.setLocation(p.source);
            src.open();
            dst.setLocation(isMaster ? stagingLocation(p.target) : p.target);
            dst.create();
            made << dst.location();
            dst.createTables(isMaster ? p.tables + QList<db::TableDef>{migrationTable()} : p.tables);
            db::Transaction tx(dst);
            // Secondary indexes are built once the rows are in: one sort of each table instead
            // of an index entry per row copied.
            for (auto const& t : p.tables)
                for (auto const& idx : t.indexes)
                    dst.exec(dst.dialect().dropIndexSql(t, idx));
            if (isMaster)
                dst.exec(QStringLiteral("INSERT INTO %1 VALUES (?, 0)").arg(dst.quote(migrationTable().name)),
                         {backendName(from.backend())}, db::Op::Insert);
            auto const& pw = db::passwordsTable();
            dst.exec(QStringLiteral("DELETE FROM %1").arg(dst.quote(pw.name)), {}, db::Op::Delete);
            copyTable(src, dst, pw);
            step(QStringLiteral("copying ") + p.name);
            // Monthly sums are summed once their source is whole, not row by row as it is copied.
            for (auto const& t : p.tables)
                if (t.sums)
                    for (auto const& sql : dst.dialect().dropSumsTriggerSql(t))
                        dst.exec(sql);
            for (auto const& t : inLinkOrder(p.tables)) {
                if (!t.sums && src.dialect().tableExists(src, t.name))
                    result.rows += copyTable(src, dst, t);
                progress.step(++copied);
            }
            for (auto const& t : p.tables)
                for (auto const& sql : dst.dialect().createIndexSql(t))
                    dst.exec(sql);
            for (auto const& t : p.tables)
                if (t.sums) {
                    db::installMonthlySums(dst, t);
                    result.rows += dst.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(dst.quote(t.name))).toLongLong();
                }
            tx.commit();
            for (auto const& t : p.tables) {
                if (!src.dialect().tableExists(src, t.name))
                    continue;
                QString a = fingerprint(src, t), b = fingerprint(dst, t);
                if (a != b)
                    throw StoreError(QStringLiteral("%1.%2 differs after copying (%3 / %4)").arg(p.name, t.name, a, b));
                result.checked << QStringLiteral("%1.%2: %3").arg(p.name, t.name, a);
            }
            if (isMaster) {
                putInPlace(dst, p.target);
                made.last() = p.target;
                step(QStringLiteral("master placed"));
            }
            ++result.databases;
        }
        target.aliases().removeAlias(MasterAlias);
        target.aliases().createAlias(MasterAlias, target.masterLocation());
        target.aliases().removeAlias(EmptyDataAlias);
        target.aliases().createAlias(EmptyDataAlias, target.templateLocation());
        for (auto const& y : years) {
            target.aliases().removeAlias(y.alias);
            target.aliases().createAlias(y.alias, target.yearLocation(y.company, y.year));
        }
        step(QStringLiteral("aliases registered"));
        // The last step: from here on the target is whole.
        Database master(QStringLiteral("Migrated"), owner);
        master.setLocation(target.masterLocation());
        master.open();
        master.exec(QStringLiteral("UPDATE %1 SET %2 = 1").arg(master.quote(migrationTable().name), master.quote(u"Mig_Done")),
                    {}, db::Op::Update);
    } catch (...) {
        // The master last, as an interrupted removal must leave it marked.
        for (auto it = made.crbegin(); it != made.crend(); ++it)
            Database::destroy(*it);
        progress.end();
        throw;
    }
    progress.end();
    return result;
}

} // namespace orbalt::store
