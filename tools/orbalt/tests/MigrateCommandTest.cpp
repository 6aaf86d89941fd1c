// `orbalt migrate` in both directions: the real program is killed (SIGKILL) at several steps of
// a migration and run again, and must end with the target holding exactly what the source
// holds; meanwhile no program opens the half-copied target, and the source stays in use.
#include "Admin.h"

#include "CliTestKit.h"
#include "TestEngines.h"

#include "db/Money.h"
#include "db/SystemTables.h"
#include "schema/Schema.h"
#include "store/Store.h"

#include <QCryptographicHash>
#include <QDate>
#include <QProcess>
#include <QSqlError>

#include <gtest/gtest.h>

using namespace orbalt;
using orbalt::admin::Io;

namespace {

// The parameter is the engine the books start on; they migrate to the other one.
struct MigrateCli : ::testing::TestWithParam<QString> {
    std::unique_ptr<test::TestPlace> place, server;
    QStringList out, err;
    QString year;

    QString root() const { return place->dirPath(QStringLiteral("Data")); }
    bool toServer() const { return GetParam() == u"sqlite"; }
    QString targetName() const { return toServer() ? QStringLiteral("postgresql") : QStringLiteral("sqlite"); }
    store::Settings sourceSettings() const { return store::Settings(root()); }
    store::Settings targetSettings() const
    {
        return sourceSettings().onBackend(toServer() ? db::Backend::Postgres : db::Backend::Sqlite, server->connInfo());
    }

    void SetUp() override
    {
        if (qEnvironmentVariable("ORBALT_TEST_PG").isEmpty())
            GTEST_SKIP() << "no PostgreSQL server in this run";
        place = std::make_unique<test::TestPlace>(QStringLiteral("sqlite"));
        server = std::make_unique<test::TestPlace>(QStringLiteral("postgresql"));
        qputenv("ORBALT_CONFIG_DIR", place->dirPath(QStringLiteral("config")).toLocal8Bit());
        qunsetenv("ORBALT_DATA_ROOT");
        qunsetenv("ORBALT_MIGRATE_PAUSE_AT");
        qputenv("ORBALT_PG", server->connInfo().toLocal8Bit());
        useBackend(GetParam());
        qunsetenv("ORBALT_PASSWORD");
        ASSERT_EQ(run(QStringLiteral("init")), 0) << err.join(u'\n').toStdString();
        qputenv("ORBALT_PASSWORD", "7593");
        ASSERT_EQ(run(QStringLiteral("demo")), 0) << err.join(u'\n').toStdString();
        year = QString::number(QDate::currentDate().year());
        ASSERT_EQ(run(QStringLiteral("year add --company 1 --year 2001")), 0) << err.join(u'\n').toStdString();
    }

    // What a workstation on that engine opens (the setting the program reads).
    static void useBackend(QString const& engine) { qputenv("ORBALT_BACKEND", engine.toLocal8Bit()); }

    int run(QString const& line)
    {
        out.clear();
        err.clear();
        Io io{[this](QString const& l) { out << l; }, [this](QString const& l) { err << l; },
              [](QString const&) { return QString(); }, [] { return QString(); }};
        return admin::run(QStringList{QStringLiteral("--data-root"), root()} + line.split(u' '), io);
    }

    QStringList migrateArgs() const
    {
        return {QStringLiteral("--data-root"), root(), QStringLiteral("migrate"), QStringLiteral("--to"), targetName()};
    }

    // The real program, to the end.
    int migrateInChild() { return orbalt::test::runCli(migrateArgs(), out, err); }

    // The real program, killed (SIGKILL) once it reaches a step of the migration.
    void killInChildAt(QString const& step) { orbalt::test::killCliAt(migrateArgs(), QStringLiteral("ORBALT_MIGRATE_PAUSE_AT"), step); }

    // Every database of a finished tree: per table its row count and a hash of its rows
    // (values as the program reads them, so both engines compare), password hashes included.
    QStringList contents(store::Settings const& settings)
    {
        db::Session owner;
        owner.addPassword(settings.ownerPassword());
        store::Store st(settings, owner);
        QList<std::tuple<QString, db::DbLocation, QList<db::TableDef>>> all{
            {store::MasterAlias, st.masterLocation(), schema::masterTables()},
            {store::EmptyDataAlias, st.templateLocation(), schema::yearTables()}};
        for (auto const& y : st.years())
            all.append({y.alias, st.yearLocation(y.company, y.year), schema::yearTables()});
        QStringList lines;
        for (auto& [name, location, tables] : all) {
            db::Database d(name, owner);
            d.setLocation(location);
            d.open();
            tables.append(db::passwordsTable());
            for (auto const& t : tables) {
                if (!d.dialect().tableExists(d, t.name))
                    continue;
                QStringList rows, cols;
                for (auto const& f : t.fields)
                    cols << d.quote(f.name);
                QSqlQuery q = d.exec(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(u','), d.quote(t.name)));
                while (q.next()) {
                    QStringList row;
                    for (int i = 0; i < t.fields.size(); ++i) {
                        QVariant v = d.dialect().fromDb(t.fields[i].type, q.value(i));
                        row << (v.metaType() == QMetaType::fromType<db::Money>() ? v.value<db::Money>().toString() : v.toString());
                    }
                    rows << row.join(u'|');
                }
                EXPECT_FALSE(q.lastError().isValid()) << q.lastError().text().toStdString();
                rows.sort();
                lines << QStringLiteral("%1.%2 %3 %4").arg(name, t.name).arg(rows.size())
                             .arg(QString::fromLatin1(QCryptographicHash::hash(rows.join(u'\n').toUtf8(),
                                                                              QCryptographicHash::Sha256).toHex()));
            }
        }
        return lines;
    }

    // Takes the finished target away again, for the next attempt.
    void removeTarget()
    {
        db::Session owner;
        owner.addPassword(sourceSettings().ownerPassword());
        QList<db::DbLocation> places;
        {
            store::Store st(targetSettings(), owner);
            for (auto const& y : st.years())
                places << st.yearLocation(y.company, y.year);
            places << st.templateLocation() << st.masterLocation();
        }
        for (auto const& p : places)
            db::Database::destroy(p);
        ASSERT_FALSE(store::Store(targetSettings(), owner).isInitialised());
    }
};

TEST_P(MigrateCli, AKilledMigrationRunAgainEndsAsOneNeverInterrupted)
{
    QStringList const source = contents(sourceSettings());
    ASSERT_GE(source.filter(QStringLiteral(".GlTrData ")).size(), 3);   // the template and two years
    ASSERT_EQ(migrateInChild(), 0) << err.join(u'\n').toStdString();
    EXPECT_TRUE(out.last().startsWith(QStringLiteral("Migrated 4 databases"))) << out.last().toStdString();
    EXPECT_EQ(contents(targetSettings()), source);

    struct Step { QString name; bool masterPlaced; };
    for (auto const& step : {Step{QStringLiteral("copying KoMaster"), false}, Step{QStringLiteral("copying A1") + year, true},
                             Step{QStringLiteral("aliases registered"), true}}) {
        SCOPED_TRACE(step.name.toStdString());
        removeTarget();
        killInChildAt(step.name);

        // No program opens the half-copied target...
        useBackend(targetName());
        EXPECT_EQ(run(QStringLiteral("year list")), 2);
        ASSERT_EQ(err.size(), 1);
        EXPECT_TRUE(err[0].contains(step.masterPlaced ? QStringLiteral("is an interrupted migration and cannot be used: "
                                                                       "run 'orbalt migrate --to %1' again").arg(targetName())
                                                      : QStringLiteral("run 'orbalt init'")))
            << err[0].toStdString();

        // ...the source is in use as before...
        useBackend(GetParam());
        EXPECT_EQ(run(QStringLiteral("year list --company 1")), 0) << err.join(u'\n').toStdString();
        EXPECT_EQ(out.size(), 2);
        EXPECT_EQ(contents(sourceSettings()), source);

        // ...and running the migration again ends it.
        ASSERT_EQ(migrateInChild(), 0) << err.join(u'\n').toStdString();
        EXPECT_EQ(out.contains(QStringLiteral("The target held an interrupted migration; it was removed and copied again.")),
                  step.masterPlaced);
        EXPECT_EQ(contents(targetSettings()), source);
        useBackend(targetName());
        EXPECT_EQ(run(QStringLiteral("year list --company 1")), 0) << err.join(u'\n').toStdString();
        EXPECT_EQ(out.size(), 2);
        useBackend(GetParam());
    }

    // A finished migration is not run twice.
    EXPECT_EQ(migrateInChild(), 2);
    EXPECT_EQ(err, QStringList{targetName() == u"postgresql"
                                   ? QStringLiteral("orbalt: The target already holds a data tree in schema komaster; nothing was "
                                                    "copied (to copy these books beside it, set PgSchemaPrefix in orbalt.ini)")
                                   : QStringLiteral("orbalt: The target already holds a data tree; nothing was copied")});
    EXPECT_EQ(contents(targetSettings()), source);
}

INSTANTIATE_TEST_SUITE_P(Engines, MigrateCli, ::testing::Values(QStringLiteral("sqlite"), QStringLiteral("postgresql")),
                         test::engineName);

} // namespace
