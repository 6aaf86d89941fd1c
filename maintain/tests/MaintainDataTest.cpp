// The maintenance tool's work on a real year, on each engine: the login rule, "DeActive Closing
// Year", the rebuild (a damaged year made whole, twice the same, busy tables skipped), the
// passwords it re-applies, and the pack.
#include "TAccDm.h"

#include "RecordingNotifier.h"
#include "TestDataRoot.h"

#include "auth/Login.h"
#include "db/Dataset.h"
#include "db/Maintenance.h"
#include "db/PasswordHash.h"
#include "db/Structure.h"
#include "db/SystemTables.h"
#include "schema/Schema.h"
#include "store/ActiveContext.h"

#include <QProcess>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace orbalt;
using maintain::TAccDm;

namespace {

// Each test runs once per engine from test::engines(); GetParam() names the engine, and sqlite()
// picks the SQLite-only paths.
class Maintain : public test::EngineTest {
protected:
    bool sqlite() const { return GetParam() == u"sqlite"; }

    void SetUp() override
    {
        // Every test starts from company 1, year 2004, with a fresh TAccDm on that data root.
        root().addCompanyYear(1, QStringLiteral("2004"), QStringLiteral("First Co"));
        dm = std::make_unique<TAccDm>(store::Settings(root().path()));
    }
    void TearDown() override
    {
        // The data module and its connections are released before the engine fixture's own
        // teardown.
        dm.reset();
        test::EngineTest::TearDown();
    }

    // Opens with a built-in key by default; passing a user password instead checks that it still
    // opens the year.
    db::Database& year(QString const& password = QStringLiteral("k4.72")) { return root().open(QStringLiteral("A12004"), password); }

    void setFlags(bool posted, bool closed)
    {
        db::Dataset al(dm->store().master(), schema::table(u"AliasData"));
        al.open();
        ASSERT_TRUE(al.locate({QStringLiteral("Alias_CN"), QStringLiteral("Alias_Year")}, {1, QStringLiteral("2004")}));
        al.edit();
        al.setValue(u"Alias_Post", posted);
        al.setValue(u"Alias_Close", closed);
        al.post();
    }

    // A voucher and its line, and a stock voucher pair: rows that links hold together.
    void addRows(db::Database& y)
    {
        // SQLite gets dates as ISO text, and the other engines get QDate values.
        y.exec(QStringLiteral("INSERT INTO GlData (Gl_No, Gl_Date) VALUES (1, ?)"),
               {sqlite() ? QVariant(QStringLiteral("2004-01-05")) : QVariant(QDate(2004, 1, 5))});
        y.exec(QStringLiteral("INSERT INTO GlTrData (Gl_No, GL_Count, GlTr_AccNo) VALUES (1, 1, '11')"));
        y.exec(QStringLiteral("INSERT INTO MVoucher (VNo, VDate) VALUES (7, ?)"),
               {sqlite() ? QVariant(QStringLiteral("2004-02-01")) : QVariant(QDate(2004, 2, 1))});
    }

    // Every table's columns, key, indexes, links and checks as the engine reports them.
    static QString snapshot(db::Database& y)
    {
        // Covers exactly the tables rebuildOrder names, so the snapshots before and after compare
        // the same set.
        QStringList names;
        for (auto const& t : maintain::rebuildOrder())
            names << t.name;
        QStringList out;
        for (auto const& t : db::readStructure(y, names)) {
            QStringList parts{t.name, t.primaryKey.join(u',')};
            // "!" marks NOT NULL and "=" the default, so a non-null column X with default 0 reads
            // "X!=0".
            for (auto const& c : t.columns)
                parts << c.name + (c.notNull ? QStringLiteral("!") : QString()) + u'=' + c.defaultValue;
            for (auto const& i : t.indexes) {
                QString cols;
                // "~" marks a case-insensitive index column.
                for (auto const& c : i.columns)
                    cols += c.name + (c.caseInsensitive ? QStringLiteral("~") : QString()) + u',';
                parts << i.name + u'(' + cols + u')';
            }
            for (auto const& l : t.links)
                parts << l.name + u'>' + l.masterTable + u'(' + l.columns.join(u',') + u')';
            parts << t.checks;
            out << parts.join(u' ');
        }
        return out.join(u'\n');
    }

    // Drops what a careless hand drops: GlTrData's link, key, defaults and indexes, and one
    // index of MVoucher.
    void damage(db::Database& y)
    {
        if (sqlite()) {
            // SQLite cannot drop a key or link in place. The table is copied with CREATE TABLE AS,
            // which keeps the rows but not the key, defaults, indexes or links, and is then
            // renamed back; foreign keys are off meanwhile so the drop goes through.
            y.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
            y.exec(QStringLiteral("CREATE TABLE bare AS SELECT * FROM GlTrData"));
            y.exec(QStringLiteral("DROP TABLE GlTrData"));
            y.exec(QStringLiteral("ALTER TABLE bare RENAME TO GlTrData"));
            y.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        } else {
            // Other engines drop the link, key and index by name.
            y.exec(QStringLiteral("ALTER TABLE gltrdata DROP CONSTRAINT gltrdata_glrf"));
            y.exec(QStringLiteral("ALTER TABLE gltrdata DROP CONSTRAINT gltrdata_pkey"));
            y.exec(QStringLiteral("DROP INDEX gltrdata_gan"));
        }
        y.exec(QStringLiteral("DROP INDEX %1").arg(y.quote(u"MVoucher_VNo")));
    }

    QStringList userHashes(db::Database& d)
    {
        QStringList out;
        // Ordered by hash rather than PwNo, so two databases compare equal whatever numbers their
        // rows got.
        QSqlQuery q = d.exec(QStringLiteral("SELECT PwHash, Rights FROM Passwords WHERE PwKind = 'user' ORDER BY PwHash"));
        while (q.next())
            out << q.value(0).toString() + u'/' + q.value(1).toString();
        return out;
    }

    std::unique_ptr<TAccDm> dm;
    test::RecordingNotifier notifier;
};

TEST_P(Maintain, LoginTakesAFullUserPasswordOfTheYearOnly)
{
    // One password only the year carries (as a year whose master row went missing), and a
    // read-only user password everywhere.
    store::Store::addPasswordRow(year(), QStringLiteral("yearonly"), db::Rights::Full, db::PwKind::User);
    dm->store().addPassword(QStringLiteral("looker"), db::Rights::ReadOnly);

    struct Case {
        char const* typed;
        bool accepted;
    } const cases[] = {
        {"7593", true},       // the first user's
        {"yearonly", true},   // found on the year although not on the master
        {"7594", false},      // wrong
        {"", false},
        {"looker", false},    // read-only rights: no repair work
        {"k4.72", false},     // the built-in keys are no login
        {"quirk", false},
        {"brim", false},
    };
    // Each case is checked on the same fixture, and the typed text is printed on failure.
    for (auto const& c : cases)
        EXPECT_EQ(dm->checkPassword(QString::fromLatin1(c.typed)), c.accepted) << c.typed;
}

TEST_P(Maintain, LoginWithoutAnyYearUsesTheMasterPasswordsAndOpensOnTheOpeningCompany)
{
    // With the only year gone, checkPassword falls back to the master, which lacks the year-only
    // password.
    dm->store().deleteYear(1, QStringLiteral("2004"));
    EXPECT_TRUE(dm->checkPassword(QStringLiteral("7593")));
    EXPECT_FALSE(dm->checkPassword(QStringLiteral("yearonly")));
    dm->acceptPassword(QStringLiteral("7593"));
    dm->openLastUsed();
    EXPECT_FALSE(dm->books().hasYear());
    EXPECT_EQ(dm->context().ActiveCompNo, 1);
    // No year is open, so the caption is the company name and eight spaces with no alias, then the
    // twelve spaces title() adds.
    EXPECT_EQ(dm->title(), QStringLiteral("Opening Company") + QString(8, u' ') + QString(12, u' ') + QStringLiteral("Orbalt Data Maintenance"));
}

TEST_P(Maintain, ClosedYearGivesTheSessionTheReadOnlyPassword)
{
    // A posted and closed year: acceptPassword must present the read-only key, and the opened year
    // must be read-only.
    setFlags(true, true);
    ASSERT_TRUE(dm->checkPassword(QStringLiteral("7593")));
    dm->acceptPassword(QStringLiteral("7593"));
    EXPECT_EQ(dm->context().SessionPassword, QStringLiteral("quirk"));
    dm->openLastUsed();
    EXPECT_TRUE(dm->books().AccDB().isReadOnly());
    EXPECT_EQ(dm->title(), QStringLiteral("First Co        A12004            Orbalt Data Maintenance"));
}

TEST_P(Maintain, DeActiveClearsOnlyTheFinalClose)
{
    struct Case {
        bool posted, closed;
        bool changes;
    } const cases[] = {{true, false, false}, {false, false, false}, {true, true, true}, {false, true, true}};
    // The cases run in sequence on one fixture. Only closed rows report a change, and the year
    // ends up not closed in every case.
    for (auto const& c : cases) {
        setFlags(c.posted, c.closed);
        dm->acceptPassword(QStringLiteral("7593"));
        dm->openLastUsed();
        EXPECT_EQ(dm->deactivateClosingYear(), c.changes);
        auto const row = dm->store().years(1).value(0);
        EXPECT_EQ(row.posted, c.posted) << "Alias_Post is never cleared here";
        EXPECT_FALSE(row.closed);
        EXPECT_EQ(dm->context().YearClosed, false);
    }
}

TEST_P(Maintain, RebuildMakesADamagedYearWholeAndTwiceGivesTheSameSchema)
{
    // A sound year is checked and snapshotted first, so the rebuild must give back exactly that
    // structure.
    db::Database& y = year();
    addRows(y);
    ASSERT_EQ(maintain::checkYear(y), QStringList());
    QString const sound = snapshot(y);
    damage(y);
    // The journal's monthly sums lose their triggers and a row.
    for (auto const& sql : y.dialect().dropSumsTriggerSql(schema::table(u"GlTrMonth")))
        y.exec(sql);
    // Emptying GlTrMonth makes its sums differ from GlTrData's, on top of the missing triggers.
    y.exec(QStringLiteral("DELETE FROM GlTrMonth"), {}, db::Op::Delete);

    QStringList const found = maintain::checkYear(y);
    EXPECT_TRUE(found.contains(QStringLiteral("GlTrMonth is not kept up to date with GlTrData: its triggers are missing")))
        << found.join(u'\n').toStdString();
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [](QString const& p) { return p.startsWith(u"GlTrMonth differs from the sums of GlTrData"); }))
        << found.join(u'\n').toStdString();
    EXPECT_TRUE(found.contains(QStringLiteral("GlTrData: link glrf to GlData is missing"))) << found.join(u'\n').toStdString();
    EXPECT_TRUE(found.contains(QStringLiteral("GlTrData: index GlTrData_GAN is missing"))) << found.join(u'\n').toStdString();
    EXPECT_TRUE(found.contains(QStringLiteral("MVoucher: index MVoucher_VNo is missing"))) << found.join(u'\n').toStdString();
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [](QString const& p) { return p.startsWith(u"GlTrData: primary key is ()"); }))
        << found.join(u'\n').toStdString();
    y.close();

    // The session needs an open year, since rebuild throws when none is open.
    dm->acceptPassword(QStringLiteral("7593"));
    dm->openLastUsed();
    // The second run must find the year whole yet still rebuild every table.
    for (int run = 0; run < 2; ++run) {
        int calls = 0, lastTotal = 0;
        auto report = dm->rebuild(notifier, [&](int done, int total, QString const&) {
            // done must count up by one from 0, and the final call carries done equal to total,
            // hence calls == lastTotal + 1.
            EXPECT_EQ(done, calls++);
            lastTotal = total;
        });
        EXPECT_TRUE(report.whole()) << report.problems.join(u'\n').toStdString() << report.failed.join(u'\n').toStdString();
        EXPECT_EQ(calls, lastTotal + 1);
        // No table was missing, so each table in the order is rebuilt once.
        EXPECT_EQ(report.rebuilt.size(), maintain::rebuildOrder().size());
        EXPECT_TRUE(notifier.log().isEmpty());
        EXPECT_TRUE(dm->books().AccDB().isOpen()) << "the tool's own year is open again";
    }

    db::Database& after = year();
    EXPECT_EQ(snapshot(after).toStdString(), sound.toStdString());
    // The row counts show the rebuild kept the data.
    EXPECT_EQ(after.scalar(QStringLiteral("SELECT count(*) FROM GlTrData")).toInt(), 1);
    EXPECT_EQ(after.scalar(QStringLiteral("SELECT count(*) FROM GlTrMonth")).toInt(), 1) << "the sums are refilled";
    // And kept again: a new line of the account reaches its month.
    after.exec(QStringLiteral("INSERT INTO GlTrData (Gl_No, GL_Count, GlTr_AccNo) VALUES (1, 2, '12')"));
    EXPECT_EQ(db::checkMonthlySums(after, maintain::rebuildOrder()), QStringList());
    // The link is back: a header with lines cannot go.
    try {
        // The restored link must refuse to delete a header that has lines.
        after.exec(QStringLiteral("DELETE FROM GlData"), {}, db::Op::Delete);
        ADD_FAILURE() << "a voucher with lines was deleted";
    } catch (db::EngineError const& e) {
        EXPECT_EQ(e.code(), db::ErrorCode::DetailsExist);
    }
}

TEST_P(Maintain, TableEditedByAnotherProcessIsBusyAndTheOthersAreRebuilt)
{
    db::Database& y = year();
    addRows(y);
    damage(y);
    y.close();

    QProcess holder;
    // A helper process locks one GlTrData row and prints "locked" once it holds it; the test waits
    // up to a minute for that.
    holder.start(QStringLiteral(LOCK_HOLDER_PATH),
                 test::lockHolderArgs(dm->store().yearLocation(1, QStringLiteral("2004")), QStringLiteral("7593"),
                                      QStringLiteral("GlTrData"), QStringLiteral("1")));
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(60000));
    ASSERT_EQ(holder.readLine().trimmed(), "locked");

    dm->acceptPassword(QStringLiteral("7593"));
    dm->openLastUsed();
    auto report = dm->rebuild(notifier);
    EXPECT_EQ(report.busy, QStringList{QStringLiteral("GlTrData")});
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Tabela GlTrData is Busy!")});
    EXPECT_TRUE(report.failed.isEmpty()) << report.failed.join(u'\n').toStdString();
    EXPECT_FALSE(report.whole());
    // Nothing rebuilt under the editor; the rest is whole.
    EXPECT_TRUE(report.problems.contains(QStringLiteral("GlTrData: link glrf to GlData is missing")));
    EXPECT_FALSE(report.problems.contains(QStringLiteral("MVoucher: index MVoucher_VNo is missing")));
    // Every table is rebuilt except the locked one.
    EXPECT_EQ(report.rebuilt.size(), maintain::rebuildOrder().size() - 1);

    holder.closeWriteChannel();   // the editor ends
    ASSERT_TRUE(holder.waitForFinished(10000));
    notifier.clear();
    bool whole = false;
    for (int i = 0; i < 50 && !whole; ++i)   // a server notices the closed connection a moment later
        whole = dm->rebuild(notifier).whole();
    EXPECT_TRUE(whole);
}

TEST_P(Maintain, PasswordsOfTheMasterArePresentOnTheYearAfterwardsAndNotDuplicated)
{
    auto& st = dm->store();
    st.addPassword(QStringLiteral("clerk1"), db::Rights::Full);
    st.addPassword(QStringLiteral("viewer"), db::Rights::ReadOnly);
    db::Database& y = year();
    // One of them lost on the year.
    QSqlQuery q = y.exec(QStringLiteral("SELECT PwNo, PwHash FROM Passwords WHERE PwKind = 'user'"));
    QVariant lost;
    while (q.next())
        if (db::verifyPassword(q.value(1).toString(), QStringLiteral("clerk1")))
            lost = q.value(0);
    ASSERT_TRUE(lost.isValid());
    // The row is removed on the year only, so the apply must restore it from the master.
    y.exec(QStringLiteral("DELETE FROM Passwords WHERE PwNo = ?"), {lost});
    ASSERT_FALSE(auth::CheckPassWord(y, QStringLiteral("clerk1")));

    EXPECT_GT(maintain::applyUserPasswords(y, st.master()), 0);
    for (QString const& pw : {QStringLiteral("7593"), QStringLiteral("clerk1"), QStringLiteral("viewer")})
        EXPECT_TRUE(auth::CheckPassWord(y, pw)) << pw.toStdString();
    QStringList const once = userHashes(y);
    EXPECT_EQ(once, userHashes(st.master()));   // the master's rows, rights included, each once
    // A second apply finds nothing to add and leaves the rows unchanged.
    EXPECT_EQ(maintain::applyUserPasswords(y, st.master()), 0);
    EXPECT_EQ(userHashes(y), once);
    // The owner and read-only rows stay as they were.
    EXPECT_EQ(y.scalar(QStringLiteral("SELECT count(*) FROM Passwords WHERE PwKind <> 'user'")).toInt(), 2);
}

TEST_P(Maintain, PackKeepsRowsAndPasswordsAndIsRefusedWhileAnotherProgramHasTheYear)
{
    db::Database& y = year();
    addRows(y);
    // The deleted rows give the pack something to reclaim.
    y.exec(QStringLiteral("DELETE FROM MVoucher"), {}, db::Op::Delete);
    y.close();
    dm->acceptPassword(QStringLiteral("7593"));
    dm->openLastUsed();
    dm->pack();
    // after stays open, and that is what makes the second pack below meet another user.
    db::Database& after = year(QStringLiteral("7593"));   // the user password still opens it
    EXPECT_EQ(after.scalar(QStringLiteral("SELECT count(*) FROM GlTrData")).toInt(), 1);
    EXPECT_EQ(maintain::checkYear(after), QStringList());

    // Another program with the year open: nothing is packed under it.
    try {
        // pack demands an exclusive open, so the connection still open from year() makes it throw
        // TableBusy instead of falling back.
        dm->pack();
        ADD_FAILURE() << "packed while another program had the year open";
    } catch (db::EngineError const& e) {
        EXPECT_EQ(e.code(), db::ErrorCode::TableBusy);
    }
    // Even after the throw, the tool's own year connection is open again.
    EXPECT_TRUE(dm->books().AccDB().isOpen());
}

INSTANTIATE_TEST_SUITE_P(Engines, Maintain, orbalt::test::engines(), orbalt::test::engineName);

} // namespace
