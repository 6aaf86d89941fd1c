#include "builder/QueryGuard.h"
#include "builder/Summary.h"

#include "testsupport/TestDataRoot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <thread>
#include <gtest/gtest.h>

using namespace orbalt;
using namespace orbalt::builder;

namespace {

class QueryGuardTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        root().addCompanyYear(1, QStringLiteral("2004"));
        db::Database& year = root().open(QStringLiteral("A12004"));
        year.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(year.quote(u"CostData"), year.quote(u"Cost_No"), year.quote(u"Cost_AName")),
                  {7, QStringLiteral("Workshop")}, db::Op::Insert);
    }
    // A guard acting with one password.
    QueryGuard& guard(QString const& password = QStringLiteral("7593"))
    {
        store::Store& st = root().storeAs(password);
        m_guards.push_back(std::make_unique<QueryGuard>(st.master().session(), st.aliases()));
        return *m_guards.back();
    }
    QString costName(int no)
    {
        db::Database& year = root().open(QStringLiteral("A12004"));
        return year.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(year.quote(u"Cost_AName"), year.quote(u"CostData"), year.quote(u"Cost_No")),
                           {no}).toString();
    }
    void TearDown() override
    {
        m_guards.clear();
        test::EngineTest::TearDown();
    }

private:
    std::vector<std::unique_ptr<QueryGuard>> m_guards;
};

TEST_P(QueryGuardTest, SelectsWithColumnNamesAndListsTables)
{
    QueryGuard& g = guard();
    g.open(QStringLiteral("A12004"), true);
    QueryResult r = g.run(QStringLiteral("SELECT Cost_No, Cost_AName FROM CostData -- the only one;"));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.columns.size(), 2);
    EXPECT_EQ(r.columns[1].toLower(), QStringLiteral("cost_aname"));
    EXPECT_EQ(r.rows[0][1].toString(), QStringLiteral("Workshop"));
    QStringList tables = g.tables();
    EXPECT_TRUE(tables.contains(QStringLiteral("CostData"), Qt::CaseInsensitive));
    EXPECT_FALSE(tables.contains(QStringLiteral("Passwords"), Qt::CaseInsensitive));
    EXPECT_TRUE(g.columns(QStringLiteral("CostData")).contains(QStringLiteral("Cost_AName"), Qt::CaseInsensitive));
}

TEST_P(QueryGuardTest, WritesFollowTheSessionsRights)
{
    QString const update = QStringLiteral("UPDATE CostData SET Cost_AName = 'Changed' WHERE Cost_No = 7");
    {
        QueryGuard& readOnly = guard(QStringLiteral("quirk"));
        readOnly.open(QStringLiteral("A12004"), true);
        EXPECT_THROW(readOnly.run(update, QueryType::Update), db::EngineError);
        EXPECT_THROW(readOnly.run(QStringLiteral("DELETE FROM CostData"), QueryType::Delete), db::EngineError);
        EXPECT_THROW(readOnly.run(QStringLiteral("INSERT INTO CostData (Cost_No, Cost_AName) VALUES (8, 'x')"), QueryType::Update),
                     db::EngineError);
        readOnly.close();
    }
    EXPECT_EQ(costName(7), QStringLiteral("Workshop"));
    {
        // Full rights on a year closed read-only: the caller opens it without writes.
        QueryGuard& closedYear = guard();
        closedYear.open(QStringLiteral("A12004"), false);
        EXPECT_THROW(closedYear.run(update, QueryType::Update), db::EngineError);
        closedYear.close();
    }
    EXPECT_EQ(costName(7), QStringLiteral("Workshop"));

    QueryGuard& full = guard();
    full.open(QStringLiteral("A12004"), true);
    EXPECT_EQ(full.run(update, QueryType::Update).affected, 1);
    full.close();
    EXPECT_EQ(costName(7), QStringLiteral("Changed"));
}

TEST_P(QueryGuardTest, RefusesWhatReachesBeyondTheDatabase)
{
    QueryGuard& g = guard();
    g.open(QStringLiteral("A12004"), true);
    QString const outside = root().tempPath(QStringLiteral("outside"));
    QDir().mkpath(outside);
    QString const copy = outside + QStringLiteral("/copy.db");
    struct Case {
        QString sql;
        bool sqliteOnly;
    } const cases[] = {
        {QStringLiteral("SELECT 1; DELETE FROM CostData"), false},
        {QStringLiteral("VACUUM INTO '%1'").arg(copy), true},
        {QStringLiteral("/* a comment */ vacuum"), true},
        {QStringLiteral("ATTACH DATABASE '%1' AS other").arg(copy), true},
        {QStringLiteral("DETACH DATABASE main"), true},
        {QStringLiteral("SELECT load_extension('/tmp/none.so')"), true},
        {QStringLiteral("PRAGMA query_only = 0"), true},
        {QStringLiteral("PRAGMA journal_mode = DELETE"), true},
        {QStringLiteral("PRAGMA writable_schema = 1"), true},
        {QStringLiteral("DROP TABLE CostData"), true},
        {QStringLiteral("CREATE TRIGGER t AFTER INSERT ON CostData BEGIN DELETE FROM AccData; END"), true},
        {QStringLiteral("BEGIN"), true},
        {QStringLiteral("SELECT * FROM Passwords"), false},
        {QStringLiteral("DELETE FROM RecordLocks"), false},
    };
    for (auto const& c : cases) {
        if (c.sqliteOnly && g.backend() != db::Backend::Sqlite)
            continue;
        SCOPED_TRACE(c.sql.toStdString());
        EXPECT_THROW(g.run(c.sql, QueryType::Update), db::EngineError);
    }
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(g.run(QStringLiteral("SELECT count(*) FROM CostData")).rows[0][0].toInt(), 1);
    // Describing a table is still open to it.
    if (g.backend() == db::Backend::Sqlite) {
        EXPECT_FALSE(g.run(QStringLiteral("PRAGMA table_info(CostData)")).rows.empty());
    }
}

TEST_P(QueryGuardTest, OtherSchemasAreOutOfReachOnTheServer)
{
    if (test::backendOf(GetParam()) != db::Backend::Postgres)
        GTEST_SKIP() << "one schema per database on the server only";
    root().addCompanyYear(1, QStringLiteral("2005"));
    QueryGuard& g = guard();
    g.open(QStringLiteral("A12004"), true);
    for (QString const& sql : {QStringLiteral("SELECT * FROM a12005.costdata"), QStringLiteral("SELECT * FROM komaster.compdata"),
                              QStringLiteral("DELETE FROM a12005.accdata"),
                              QStringLiteral("SELECT set_config('search_path', 'komaster', false), (SELECT count(*) FROM compdata)"),
                              QStringLiteral("SET ROLE orbalt"), QStringLiteral("RESET ROLE")}) {
        SCOPED_TRACE(sql.toStdString());
        try {
            g.run(sql, QueryType::Update);
            // RESET ROLE is accepted: the role it falls back to is the builder's own.
            EXPECT_EQ(sql, QStringLiteral("RESET ROLE"));
        } catch (db::EngineError const&) {
        }
    }
    EXPECT_THROW(g.run(QStringLiteral("SELECT * FROM komaster.compdata")), db::EngineError);
    EXPECT_EQ(g.run(QStringLiteral("SELECT count(*) FROM costdata")).rows[0][0].toInt(), 1);
}

TEST_P(QueryGuardTest, ARunawayQueryStopsWithAMessage)
{
    QueryGuard& g = guard();
    g.setTimeoutMs(300);
    g.open(QStringLiteral("A12004"), true);
    QString const endless = g.backend() == db::Backend::Sqlite
                                ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT max(i) FROM n")
                                : QStringLiteral("SELECT pg_sleep(30)");
    try {
        g.run(endless);
        FAIL() << "the query was not stopped";
    } catch (db::EngineError const& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The query ran longer than 0.3 seconds and was stopped"));
    }
    // The connection is fit for the next run.
    EXPECT_EQ(g.run(QStringLiteral("SELECT count(*) FROM CostData")).rows[0][0].toInt(), 1);
}

TEST_P(QueryGuardTest, AmountsAndSummaries)
{
    db::Database& year = root().open(QStringLiteral("A12004"));
    year.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES ('1', 'Cash', 1234500), ('2', 'Bank', 500)")
                  .arg(year.quote(u"AccData"), year.quote(u"Acc_No"), year.quote(u"Acc_AName"), year.quote(u"Acc_FBal")));
    QueryGuard& g = guard();
    g.open(QStringLiteral("A12004"), false);
    QueryResult r = g.run(QStringLiteral("SELECT Acc_No, Acc_FBal FROM AccData ORDER BY Acc_No"));
    presentAmounts(r);
    EXPECT_DOUBLE_EQ(r.rows[0][1].toDouble(), 123.45);
    EXPECT_EQ(displayText(r.rows[1][1]), QStringLiteral("0.050"));
    struct Case {
        char const* expression;
        char const* value;
    } const cases[] = {
        {"SUM(Acc_FBal)", "123.500"}, {"sum( acc_fbal )", "123.500"}, {"AVG(Acc_FBal)", "61.750"}, {"MIN(Acc_FBal)", "0.050"},
        {"MAX(Acc_FBal)", "123.450"}, {"COUNT", "2"},               {"count(*)", "2"},         {"", ""},
    };
    for (auto const& c : cases)
        EXPECT_EQ(evaluateSummary(QString::fromUtf8(c.expression), r), QString::fromUtf8(c.value)) << c.expression;
    EXPECT_THROW(evaluateSummary(QStringLiteral("SUM(Nothing)"), r), db::EngineError);
    EXPECT_THROW(evaluateSummary(QStringLiteral("Acc_FBal * 2"), r), db::EngineError);
}


// n rows 1..n of one column "i", on either engine.
QString numbers(db::Backend backend, int n)
{
    return backend == db::Backend::Sqlite
               ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT i FROM n").arg(n)
               : QStringLiteral("SELECT i FROM generate_series(1, %1) AS g(i)").arg(n);
}

QString endless(db::Backend backend)
{
    return backend == db::Backend::Sqlite
               ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT max(i) FROM n")
               : QStringLiteral("SELECT pg_sleep(30)");
}

TEST_P(QueryGuardTest, RowsComeInBatchesAndARunCanEndEarly)
{
    QueryGuard& g = guard();
    g.open(QStringLiteral("A12004"), true);
    for (bool keepRows : {false, true}) {
        SCOPED_TRACE(keepRows ? "rows kept between statements" : "rows in a transaction");
        g.start(numbers(g.backend(), 5000), QueryType::Select, keepRows);
        EXPECT_EQ(g.resultColumns(), QStringList{QStringLiteral("i")});
        EXPECT_EQ(g.affected(), -1);
        std::vector<QVariantList> rows;
        EXPECT_TRUE(g.fetch(1500, rows));
        EXPECT_EQ(rows.size(), 1500u);
        // An edit of the program's own between two batches (the grid's) leaves the run as it was.
        if (keepRows)
            EXPECT_EQ(g.change(QStringLiteral("UPDATE CostData SET Cost_AName = ? WHERE Cost_No = ?"), {QStringLiteral("Edited"), 7}), 1);
        while (g.fetch(1500, rows)) {
        }
        ASSERT_EQ(rows.size(), 5000u);
        EXPECT_EQ(rows.front()[0].toInt(), 1);
        EXPECT_EQ(rows.back()[0].toInt(), 5000);
        EXPECT_FALSE(g.hasMoreRows());
    }
    EXPECT_EQ(costName(7), QStringLiteral("Edited"));
    // Left after one batch: the next statement runs as on a fresh connection.
    g.start(numbers(g.backend(), 100000));
    std::vector<QVariantList> some;
    g.fetch(10, some);
    g.finish();
    EXPECT_FALSE(g.hasMoreRows());
    EXPECT_EQ(g.run(QStringLiteral("SELECT count(*) FROM CostData")).rows[0][0].toInt(), 1);
    // A statement without rows says how many it changed.
    g.start(QStringLiteral("UPDATE CostData SET Cost_AName = 'Again'"), QueryType::Update);
    EXPECT_EQ(g.affected(), 1);
    EXPECT_FALSE(g.hasMoreRows());
}

// The time limit counts the engine's work, not the reader's pauses between batches.
TEST_P(QueryGuardTest, TheTimeLimitCountsTheEnginesWorkOnly)
{
    QueryGuard& g = guard();
    g.setTimeoutMs(400);
    g.open(QStringLiteral("A12004"), true);
    g.start(numbers(g.backend(), 30));
    std::vector<QVariantList> rows;
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        g.fetch(10, rows);
    }
    EXPECT_EQ(rows.size(), 30u);
    // Past the limit inside a later batch: stopped there.
    QString const slowTail = g.backend() == db::Backend::Sqlite
                                 ? QStringLiteral("SELECT i, CASE WHEN i < 3 THEN 0 ELSE (WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL "
                                                  "SELECT k + 1 FROM n) SELECT max(k) FROM n) END FROM (%1)").arg(numbers(g.backend(), 5))
                                 : QStringLiteral("SELECT i, CASE WHEN i < 3 THEN 0 ELSE (SELECT 1 FROM pg_sleep(30)) END "
                                                  "FROM generate_series(1, 5) AS g(i)");
    g.start(slowTail);
    rows.clear();
    try {
        while (g.fetch(1, rows)) {
        }
        FAIL() << "the query was not stopped";
    } catch (db::EngineError const& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The query ran longer than 0.4 seconds and was stopped"));
    }
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(g.run(QStringLiteral("SELECT count(*) FROM CostData")).rows[0][0].toInt(), 1);
}

// Stop comes from the window's events, which the guard keeps going while the engine works.
TEST_P(QueryGuardTest, ARunningQueryStopsWhenAsked)
{
    QueryGuard& g = guard();
    g.open(QStringLiteral("A12004"), true);
    QElapsedTimer clock;
    int pumped = 0;
    g.setPump([&] {
        ++pumped;
        if (clock.elapsed() > 300)
            g.stop();
    });
    clock.start();
    try {
        g.run(endless(g.backend()));
        FAIL() << "the query was not stopped";
    } catch (db::EngineError const& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The query was stopped"));
    }
    EXPECT_GE(pumped, 3);
    EXPECT_LT(clock.elapsed(), 10000);
    // From another thread, as a signal handler or a second window would.
    std::thread stopper([&g] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        g.stop();
    });
    g.setPump({});
    EXPECT_THROW(g.run(endless(g.backend())), db::EngineError);
    stopper.join();
    EXPECT_EQ(g.run(QStringLiteral("SELECT count(*) FROM CostData")).rows[0][0].toInt(), 1);
}

// A value over the limit is refused before it is held, whichever way it is made.
TEST_P(QueryGuardTest, AValueOverTheLimitIsRefusedWithAMessage)
{
    QueryGuard& g = guard();
    g.setValueLimit(2 * 1024 * 1024);
    g.open(QStringLiteral("A12004"), true);
    bool const sqlite = g.backend() == db::Backend::Sqlite;
    QStringList const cases = sqlite ? QStringList{QStringLiteral("SELECT randomblob(400000000)"), QStringLiteral("SELECT zeroblob(3000000)"),
                                                   QStringLiteral("SELECT length(randomblob(3000000))"),
                                                   numbers(g.backend(), 3000).replace(QStringLiteral("SELECT i FROM n"),
                                                                                    QStringLiteral("SELECT group_concat(hex(zeroblob(500))) FROM n")),
                                                   QStringLiteral("SELECT 1, replace(hex(zeroblob(1100000)), '0', 'ab')")}
                                     : QStringList{QStringLiteral("SELECT repeat('x', 3000000)"),
                                                   QStringLiteral("SELECT 1, convert_to(repeat('ab', 1100000), 'UTF8')"),
                                                   QStringLiteral("SELECT i, CASE WHEN i = 700 THEN repeat('y', 2100000) END FROM "
                                                                  "generate_series(1, 1000) AS g(i)")};
    QString const message = QStringLiteral("A value of the result is larger than 2 MB, the report builder's limit (setting BuilderValueLimitMB)");
    for (QString const& sql : cases) {
        SCOPED_TRACE(sql.toStdString());
        try {
            g.run(sql);
            ADD_FAILURE() << "not refused";
        } catch (db::EngineError const& e) {
            EXPECT_EQ(e.message(), message);
        }
        EXPECT_EQ(g.run(QStringLiteral("SELECT count(*) FROM CostData")).rows[0][0].toInt(), 1);
    }
    // Up to the limit is a value like any other.
    QueryResult r = g.run(sqlite ? QStringLiteral("SELECT length(zeroblob(1000000)), zeroblob(1000000)")
                                 : QStringLiteral("SELECT 1000000, repeat('z', 1000000)"));
    EXPECT_EQ(r.rows[0][0].toInt(), 1000000);
    EXPECT_EQ(r.rows[0][1].toByteArray().size(), 1000000);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, QueryGuardTest, test::engines(), test::engineName);
