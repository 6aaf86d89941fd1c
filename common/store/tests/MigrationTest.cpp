// A whole data tree moved between SQLite and PostgreSQL keeps every row, amount and password.
#include "store/Migration.h"
#include "store/Store.h"

#include "db/Dataset.h"
#include "schema/Schema.h"

#include "CancelAt.h"
#include "TestDataRoot.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace orbalt;

namespace {

// The PostgreSQL tests run only when ORBALT_TEST_PG is set to a non-empty value; its content is
// not read here.
bool serverAvailable() { return !qEnvironmentVariable("ORBALT_TEST_PG").isEmpty(); }

// Some books with every kind of value: money, Arabic text, dates, logicals, numbers.
void fillBooks(test::TestDataRoot& root)
{
    // Two years of company 1 are made, so the tree holds four databases (master, template, 2004
    // and 2005). The company name is given only with the first call, and only the 2004 year is
    // filled below.
    root.addCompanyYear(1, QStringLiteral("2004"), QStringLiteral("شركة الأمل"));
    root.addCompanyYear(1, QStringLiteral("2005"));
    db::Database& year = root.open(QStringLiteral("A12004"));
    // Every row below goes in under this one transaction, which is committed at the end.
    db::Transaction tx(year);
    db::Dataset acc(year, schema::table(u"AccData"));
    acc.open();
    struct A { const char* no; const char16_t* name; const char* kind; const char* up; const char* fbal; };
    // Account 11 hangs under account 1 through Acc_Up_No. Amounts are set from text: -0.0001 and
    // 1234.5678 carry four decimal places, which contents() later compares after each move.
    for (A a : {A{"1", u"الأصول", "Master", "", "100.5"}, A{"11", u"Cash", "Branch", "1", "100.5"},
                A{"2", u"Capital", "Branch", "", "-0.0001"}}) {
        acc.insert();
        acc.setValue(u"Acc_No", QString::fromLatin1(a.no));
        acc.setValue(u"Acc_AName", QString::fromUtf16(a.name));
        acc.setValue(u"Acc_Kind", QString::fromLatin1(a.kind));
        acc.setValue(u"Acc_Up_No", QString::fromLatin1(a.up));
        acc.setValue(u"Acc_FBal", QString::fromLatin1(a.fbal));
        acc.post();
    }
    db::Dataset gl(year, schema::table(u"GlData"));
    gl.open();
    db::Dataset lines(year, schema::table(u"GlTrData"));
    // Lines are tied to the voucher dataset by Gl_No, and no line sets Gl_No itself.
    lines.setMaster(&gl, {QStringLiteral("Gl_No")}, {QStringLiteral("Gl_No")});
    lines.open();
    // Three vouchers with two lines each give six GlTrData rows. With the three AccData rows that
    // makes at least nine rows, which the size check in the first test relies on.
    for (int v = 1; v <= 3; ++v) {
        gl.insert();
        gl.setValue(u"Gl_No", v);
        gl.setValue(u"Gl_Date", QDate(2004, v, 28));
        gl.setValue(u"Gl_Rem", QStringLiteral("قيد رقم %1").arg(v));
        // Vouchers 1 and 3 are posted and voucher 2 is not, so both logical values are stored.
        gl.setValue(u"Gl_Post", v % 2 == 1);
        gl.post();
        // Each voucher balances: 1234.5678 is debited to account 11 and credited to account 2,
        // with the other side left empty.
        for (auto [accNo, d, c] : {std::tuple{"11", "1234.5678", ""}, std::tuple{"2", "", "1234.5678"}}) {
            lines.insert();
            lines.setValue(u"GlTr_AccNo", QString::fromLatin1(accNo));
            lines.setValue(u"GlTr_D", QString::fromLatin1(d));
            lines.setValue(u"GlTr_C", QString::fromLatin1(c));
            lines.setValue(u"Gltr_Date", QDate(2004, v, 28));
            lines.post();
        }
    }
    tx.commit();
}

// Every row of every table of a database, as text, in key order.
QStringList contents(db::Database& d)
{
    QStringList out;
    for (auto const& t : schema::yearTables()) {
        db::Dataset ds(d, t);
        ds.open();
        // An empty table adds no line. Each row becomes one line that starts with the table name
        // and joins the field values with '|'.
        for (bool ok = ds.first(); ok; ok = ds.next()) {
            QStringList row{t.name};
            for (auto const& f : t.fields) {
                QVariant v = ds.value(f.name);
                // Money values go through Money::toString instead of QVariant::toString, so
                // amounts are compared as Money text.
                row << (v.metaType() == QMetaType::fromType<db::Money>() ? v.value<db::Money>().toString() : v.toString());
            }
            out << row.join(u'|');
        }
    }
    return out;
}

} // namespace

TEST(Migration, SqliteToServerAndBackKeepsEverything)
{
    if (!serverAvailable())
        GTEST_SKIP() << "no PostgreSQL server in this run";
    test::TestDataRoot lite(QStringLiteral("sqlite"));
    fillBooks(lite);
    QStringList before = contents(lite.open(QStringLiteral("A12004")));
    // With at least nine rows written by fillBooks, a smaller listing would mean the comparisons
    // below check almost nothing.
    ASSERT_GT(before.size(), 8);

    test::TestPlace server(QStringLiteral("postgresql"));
    store::Settings from(lite.path());
    store::Settings to = from.onBackend(db::Backend::Postgres, server.connInfo());
    auto result = store::migrate(from, to);
    EXPECT_EQ(result.databases, 4);   // master, template, two years
    // result.rows is a total over all four databases, so it can only be compared as at least the
    // size of the year's listing.
    EXPECT_GE(result.rows, qint64(before.size()));

    // The migrated tree opens with the same passwords and rights, through the server's aliases.
    db::Session user;
    user.addPassword(QStringLiteral("7593"));
    store::Store onServer(to, user);
    ASSERT_EQ(onServer.companies().size(), 1);
    EXPECT_EQ(onServer.companies()[0].name, QStringLiteral("شركة الأمل"));
    db::Database year(QStringLiteral("AccDB"), user, &onServer.aliases());
    year.setAlias(QStringLiteral("A12004"));
    year.open();
    // The year is opened by alias and must get full rights with the same password it had on
    // SQLite.
    EXPECT_EQ(year.rights(), db::Rights::Full);
    EXPECT_EQ(contents(year), before);

    // Twice is refused and changes nothing.
    EXPECT_THROW(store::migrate(from, to), store::StoreError);
    EXPECT_EQ(contents(year), before);
    year.close();

    // And back into an empty data root.
    test::TestPlace elsewhere(QStringLiteral("sqlite"));
    // The target is a fresh, empty Data folder on SQLite with no connection info. The source is
    // now the server tree, so the round trip ends in a second SQLite copy compared with the
    // original listing.
    store::Settings liteTarget =
        store::Settings(elsewhere.dirPath(QStringLiteral("Data"))).onBackend(db::Backend::Sqlite, {});
    EXPECT_EQ(store::migrate(to, liteTarget).databases, 4);
    store::Store onLite(liteTarget, user);
    db::Database again(QStringLiteral("AccDB"), user, &onLite.aliases());
    again.setAlias(QStringLiteral("A12004"));
    again.open();
    EXPECT_EQ(contents(again), before);
}

TEST(Migration, AFailureAtAnyStepLeavesNoTargetAndTheSourceAsItWas)
{
    if (!serverAvailable())
        GTEST_SKIP() << "no PostgreSQL server in this run";
    test::TestDataRoot lite(QStringLiteral("sqlite"));
    fillBooks(lite);
    QStringList const before = contents(lite.open(QStringLiteral("A12004")));
    test::TestPlace server(QStringLiteral("postgresql"));
    store::Settings from(lite.path());
    store::Settings to = from.onBackend(db::Backend::Postgres, server.connInfo());
    db::Session owner;
    // The password comes from the source settings, so the target's locations can be built and, at
    // the end, the year opened without an alias.
    owner.addPassword(from.ownerPassword());
    store::Store target(to, owner);

    // Each name is a step reported to the callback, and throwing at it stops the migration there.
    // The names cover the master copy, the master being placed, a year copy and alias
    // registration.
    for (QString failAt : {QStringLiteral("copying KoMaster"), QStringLiteral("master placed"),
                           QStringLiteral("copying A12005"), QStringLiteral("aliases registered")}) {
        SCOPED_TRACE(failAt.toStdString());
        EXPECT_THROW(store::migrate(from, to,
                                    [&](QString const& step) {
                                        if (step == failAt)
                                            throw store::StoreError(QStringLiteral("stopped"));
                                    }),
                     store::StoreError);
        // After each failure none of the four target databases may exist, so the next round
        // migrates into the same target again.
        for (auto const& loc : {target.masterLocation(), target.templateLocation(), target.yearLocation(1, QStringLiteral("2004")),
                                target.yearLocation(1, QStringLiteral("2005"))})
            EXPECT_FALSE(db::Database::exists(loc)) << loc.schema.toStdString();
        EXPECT_EQ(contents(lite.open(QStringLiteral("A12004"))), before);
    }
    // Stopped by the person between two tables: the same.
    test::CancelAt stop(20);
    // The empty {} passes no step callback.
    EXPECT_THROW(store::migrate(from, to, {}, stop), db::Cancelled);
    EXPECT_GT(stop.totals.at(0), 20);
    EXPECT_EQ(stop.ended, 1);
    for (auto const& loc : {target.masterLocation(), target.templateLocation(), target.yearLocation(1, QStringLiteral("2004"))})
        EXPECT_FALSE(db::Database::exists(loc)) << loc.schema.toStdString();
    EXPECT_EQ(contents(lite.open(QStringLiteral("A12004"))), before);
    // After all the stopped runs, a plain migration into the same target succeeds.
    EXPECT_EQ(store::migrate(from, to).databases, 4);
    // The year is opened by location, with no alias registry passed.
    db::Database year(QStringLiteral("AccDB"), owner);
    year.setLocation(target.yearLocation(1, QStringLiteral("2004")));
    year.open();
    EXPECT_EQ(contents(year), before);
}
