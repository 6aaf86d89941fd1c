// The journal's monthly sums kept by the engine: after any mix of inserts, edits and deletes the
// movements read through them equal what the journal lines add up to, for ranges of whole
// months, cut months and open bounds; a rebuild, a year without them and an overflow.
#include "BooksFixture.h"

#include "TrialBalance.h"
#include "db/Maintenance.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <map>

using namespace orbalt;
using namespace orbalt::accounts;
using db::Money;

namespace {

QString describe(Movement const& m)
{
    return QStringLiteral("D %1%2 C %3%4 %5..%6")
        .arg(m.debit.toString(), m.hasDebit ? QString() : QStringLiteral("(blank)"), m.credit.toString(),
             m.hasCredit ? QString() : QStringLiteral("(blank)"), m.first.toString(Qt::ISODate), m.last.toString(Qt::ISODate));
}

QString describe(reports::TrialBalance const& tb)
{
    QStringList out;
    for (auto const& r : tb.rows)
        out << QStringLiteral("%1 open %2 %3 end %4 %5 | %6").arg(r.accNo, r.openDebit.toString(), r.openCredit.toString(),
                                                                 r.endDebit.toString(), r.endCredit.toString(), describe(r.period));
    return out.join(u'\n');
}

struct Range {
    const char* what;
    QDate from, to;
};

QDate d(int m, int day, int y = 2004)
{
    return QDate(y, m, day);
}

const Range ranges[] = {
    {"everything", {}, {}},
    {"the year", d(1, 1), d(12, 31)},
    {"whole months", d(2, 1), d(5, 31)},
    {"one whole month", d(2, 1), d(2, 29)},
    {"cut at both ends", d(3, 15), d(7, 10)},
    {"inside one month", d(2, 10), d(2, 20)},
    {"two cut months", d(2, 29), d(3, 1)},
    {"one day", d(6, 30), d(6, 30)},
    {"open start, whole end", {}, d(6, 30)},
    {"open start, cut end", {}, d(6, 17)},
    {"cut start, open end", d(6, 17), {}},
    {"before the year", {}, d(12, 31, 2003)},
    {"reversed", d(5, 1), d(4, 30)},
};

class MonthlySumsTest : public test::BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        account(QStringLiteral("1"), KindMaster, {});
        for (auto no : {"11", "12", "1a", "1A"})
            account(QString::fromLatin1(no), KindBranch, QStringLiteral("1"));
        account(QStringLiteral("2"), KindMaster, {}, 0, NatureCredit);
        for (auto no : {"21", "22"})
            account(QString::fromLatin1(no), KindBranch, QStringLiteral("2"), 0, NatureCredit);
        dm->GlT.open();
        dm->GlTrT.open();
    }

    int editedByModule = 0;
    static inline const QStringList Branches{"11", "12", "1a", "1A", "21", "22"};

    // The movement of every account number, and of the two Masters, added up line by line.
    std::map<QString, Movement> expected(Range const& r)
    {
        std::map<QString, Movement> out;
        if (r.from.isValid() && r.to.isValid() && r.from > r.to)
            return out;
        auto& db = year();
        QSqlQuery q = db.exec(QStringLiteral("SELECT GlTr_AccNo, GlTr_D, GlTr_C, Gltr_Date FROM GlTrData"));
        while (db::nextRow(q)) {
            QDate date = db.dialect().fromDb(db::FieldType::Date, q.value(3)).toDate();
            bool bounded = r.from.isValid() || r.to.isValid();
            if (bounded && (!date.isValid() || (r.from.isValid() && date < r.from) || (r.to.isValid() && date > r.to)))
                continue;
            Movement m;
            m.hasDebit = !q.value(1).isNull();
            m.hasCredit = !q.value(2).isNull();
            m.debit = db.dialect().fromDb(db::FieldType::Money, q.value(1)).value<Money>();
            m.credit = db.dialect().fromDb(db::FieldType::Money, q.value(2)).value<Money>();
            m.first = m.last = date;
            QString acc = q.value(0).toString();
            out[acc] += m;
            out[acc.left(1) + QStringLiteral("*")] += m;
        }
        return out;
    }

    void expectMatchesJournal(QString const& when)
    {
        EXPECT_EQ(db::checkMonthlySums(year(), schema::yearTables()), QStringList()) << when.toStdString();
        for (auto const& r : ranges) {
            auto want = expected(r);
            JournalTotals got = JournalTotals::load(year(), {r.from, r.to});
            for (auto const& acc : Branches)
                EXPECT_EQ(describe(got.movement(acc, KindBranch)), describe(want[acc])) << when.toStdString() << ", " << r.what << ", " << acc.toStdString();
            for (auto const& master : {QStringLiteral("1"), QStringLiteral("2")})
                EXPECT_EQ(describe(got.movement(master, KindMaster)), describe(want[master + u'*']))
                    << when.toStdString() << ", " << r.what << ", Master " << master.toStdString();
        }
    }

    // Trial balances of a few ranges, as one text.
    QString trialBalances()
    {
        QStringList out;
        for (auto const& r : ranges) {
            reports::TrialBalanceQuery q;
            q.fromDate = r.from;
            q.toDate = r.to;
            out << QString::fromLatin1(r.what) << describe(reports::computeTrialBalance(year(), q));
        }
        return out.join(u'\n');
    }

    void newVoucher(int no, QDate date)
    {
        ASSERT_TRUE(dm->attempt([&] {
            dm->GlT.insert();
            dm->GlT.setValue(u"Gl_No", no);
            dm->GlT.setValue(u"Gl_Date", date);
            dm->GlT.post();
        }));
    }

    // Moves the module's datasets to a line; false when the journal has none.
    bool toRandomLine(QRandomGenerator& rng)
    {
        auto& db = year();
        qint64 n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM GlTrData")).toLongLong();
        if (n == 0)
            return false;
        QSqlQuery q = db.exec(QStringLiteral("SELECT Gl_No, GL_Count FROM GlTrData ORDER BY Gl_No, GL_Count"));
        for (qint64 skip = rng.bounded(n); skip >= 0; --skip)
            db::nextRow(q);
        return dm->GlT.locate({QStringLiteral("Gl_No")}, {q.value(0)}) && dm->GlTrT.locate({QStringLiteral("GL_Count")}, {q.value(1)});
    }

    // A random mix of what users and programs do to the journal.
    void randomWork(QRandomGenerator& rng, int steps)
    {
        auto randomDate = [&] {
            static const QDate edges[] = {d(1, 1), d(1, 31), d(2, 29), d(3, 1), d(6, 30), d(7, 1), d(12, 31), d(12, 31, 2003)};
            return rng.bounded(3) == 0 ? edges[rng.bounded(int(std::size(edges)))] : d(1, 1).addDays(rng.bounded(366));
        };
        auto amount = [&] { return QVariant::fromValue(Money::fromRaw(qint64(rng.bounded(1, 1000000)) * 10)); };
        for (int i = 0; i < steps; ++i) {
            int what = rng.bounded(100);
            QString acc = Branches[rng.bounded(Branches.size())];
            if (what < 35) {                             // a line of a new or an existing voucher
                int no = rng.bounded(1, 40);
                if (!dm->GlT.locate({QStringLiteral("Gl_No")}, {no}))
                    newVoucher(no, randomDate());
                bool debit = rng.bounded(2) == 0;
                ASSERT_TRUE(dm->attempt([&] {
                    dm->GlTrT.insert();
                    dm->GlTrT.setValue(u"GlTr_AccNo", acc);
                    dm->GlTrT.setValue(u"GlTr_D", debit ? amount() : QVariant());
                    dm->GlTrT.setValue(u"GlTr_C", debit ? QVariant() : amount());
                    dm->GlTrT.post();
                })) << notifier.texts().join(u' ').toStdString();
            } else if (what < 55 && toRandomLine(rng)) {   // another amount or account
                // Lines written past the module (both amounts, or none) stay as they are.
                bool edited = dm->attempt([&] {
                    dm->GlTrT.edit();
                    if (rng.bounded(2) == 0)
                        dm->GlTrT.setValue(u"GlTr_AccNo", acc);
                    else if (!dm->GlTrT.isNull(u"GlTr_D"))
                        dm->GlTrT.setValue(u"GlTr_D", amount());
                    else
                        dm->GlTrT.setValue(u"GlTr_C", amount());
                    dm->GlTrT.post();
                });
                if (edited)
                    ++editedByModule;
                else
                    dm->GlTrT.cancel();
            } else if (what < 70 && toRandomLine(rng)) {
                ASSERT_TRUE(dm->attempt([&] { dm->GlTrT.remove(); }));
            } else if (what < 75) {                        // lines the module would not write
                int no = 100 + rng.bounded(5);
                line(no, acc, rng.bounded(2) ? QVariant(12.5) : QVariant(), rng.bounded(2) ? QVariant(3.25) : QVariant(), randomDate());
            } else if (what < 80) {                        // many lines in one statement, as an import sends them
                int no = 100 + rng.bounded(5);
                line(no, acc, 1.0, {});
                db::Transaction tx(year());   // rows are held for one statement only inside one
                db::Dataset lines(year(), schema::table(u"GlTrData"));
                lines.setFilter(QStringLiteral("1 = 0"));
                lines.setBatchedInserts(true);
                lines.open();
                QDate const date = randomDate();
                for (int n = rng.bounded(2, 12); n > 0; --n) {
                    lines.insert();
                    lines.setValue(u"Gl_No", no);
                    lines.setValue(u"GlTr_AccNo", Branches[rng.bounded(2)]);   // the same few accounts again and again
                    lines.setValue(u"GlTr_D", amount());
                    if (n % 4)
                        lines.setValue(u"Gltr_Date", n % 3 ? date : randomDate());
                    lines.post();
                }
                year().flushInserts();
                tx.commit();
            } else if (what < 95 && toRandomLine(rng)) {   // a line moved to another day, or to none
                QDate date = rng.bounded(6) == 0 ? QDate() : randomDate();
                year().exec(QStringLiteral("UPDATE GlTrData SET Gltr_Date = ? WHERE Gl_No = ? AND GL_Count = ?"),
                            {year().dialect().toDb(db::FieldType::Date, date), dm->GlTrT.value(u"Gl_No"), dm->GlTrT.value(u"GL_Count")});
            } else if (toRandomLine(rng)) {                // a whole voucher's lines at once
                year().exec(QStringLiteral("DELETE FROM GlTrData WHERE Gl_No = ?"), {dm->GlTrT.value(u"Gl_No")});
            }
            dm->GlT.refresh();
            dm->GlTrT.refresh();
        }
    }
};

TEST_P(MonthlySumsTest, EqualTheJournalAfterRandomChanges)
{
    QRandomGenerator rng(19);
    expectMatchesJournal(QStringLiteral("empty journal"));
    for (int round = 1; round <= 3; ++round) {
        randomWork(rng, 60);
        if (HasFatalFailure())
            return;
        expectMatchesJournal(QStringLiteral("round %1").arg(round));
    }
    EXPECT_GT(editedByModule, 10);
    // Every line of an account and month going leaves no row behind.
    year().exec(QStringLiteral("DELETE FROM GlTrData"));
    expectMatchesJournal(QStringLiteral("all lines deleted"));
    EXPECT_EQ(year().scalar(QStringLiteral("SELECT COUNT(*) FROM GlTrMonth")).toInt(), 0);
}

// The reports give the same figures whether they read the monthly sums or the journal, and a
// rebuild puts a damaged or missing table right.
TEST_P(MonthlySumsTest, ReportsAgreeWithTheJournalAndARebuildRestoresTheSums)
{
    QRandomGenerator rng(2004);
    randomWork(rng, 120);
    ASSERT_FALSE(HasFatalFailure());
    QString const withSums = trialBalances();
    auto& db = year();

    db.exec(QStringLiteral("UPDATE GlTrMonth SET GlTr_D = GlTr_D + 10 WHERE Mon = (SELECT MIN(Mon) FROM GlTrMonth WHERE Mon > 0)"));
    db.exec(db.dialect().dropSumsTriggerSql(*schema::findTable(u"GlTrMonth"))[0]);
    QStringList problems = db::checkMonthlySums(db, schema::yearTables());
    ASSERT_EQ(problems.size(), 2);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("triggers are missing"))) << problems[0].toStdString();
    EXPECT_TRUE(problems[1].contains(QStringLiteral("GlTrMonth differs"))) << problems[1].toStdString();

    for (auto const& sql : db.dialect().dropSumsTriggerSql(*schema::findTable(u"GlTrMonth")))
        db.exec(sql);
    db.exec(QStringLiteral("DROP TABLE GlTrMonth"));
    EXPECT_EQ(trialBalances(), withSums) << "read from the journal";

    EXPECT_EQ(db::rebuild(db, schema::yearTables()), QStringList());
    expectMatchesJournal(QStringLiteral("after the rebuild"));
    EXPECT_EQ(trialBalances(), withSums);
    randomWork(rng, 30);
    expectMatchesJournal(QStringLiteral("changes after the rebuild"));
}

// A year made before the table existed gets it, filled, when a program opens it with full
// rights; the read-only password leaves it as it is. So does a year whose triggers are missing.
TEST_P(MonthlySumsTest, AnOlderYearGetsItsSumsWhenOpened)
{
    line(1, QStringLiteral("11"), 5.0, {}, d(3, 3));
    line(1, QStringLiteral("21"), {}, 5.0, d(4, 4));
    auto& db = year();
    for (auto const& sql : db.dialect().dropSumsTriggerSql(*schema::findTable(u"GlTrMonth")))
        db.exec(sql);
    db.exec(QStringLiteral("DROP TABLE GlTrMonth"));

    openBooks(QStringLiteral("quirk"));
    EXPECT_FALSE(year().dialect().tableExists(year(), QStringLiteral("GlTrMonth")));
    EXPECT_EQ(describe(JournalTotals::load(year()).movement(QStringLiteral("1"), KindMaster)),
              describe(expected(ranges[0])[QStringLiteral("1*")]));

    openBooks(QStringLiteral("7593"));
    EXPECT_EQ(year().scalar(QStringLiteral("SELECT COUNT(*) FROM GlTrMonth")).toInt(), 2);
    expectMatchesJournal(QStringLiteral("opened again"));

    // Sums kept by triggers of an older form (here: none) are put right at the next opening too.
    for (auto const& sql : year().dialect().dropSumsTriggerSql(*schema::findTable(u"GlTrMonth")))
        year().exec(sql);
    line(2, QStringLiteral("12"), 7.0, {}, d(5, 5));
    ASSERT_NE(db::checkMonthlySums(year(), schema::yearTables()), QStringList());
    openBooks(QStringLiteral("7593"));
    expectMatchesJournal(QStringLiteral("opened with its triggers missing"));
}

// A month's sum past the largest amount fails the line that causes it, on both engines.
TEST_P(MonthlySumsTest, AnOverflowingMonthRefusesTheLine)
{
    auto& db = year();
    db.exec(QStringLiteral("INSERT INTO GlData (Gl_No, Gl_Date) VALUES (1, ?)"), {db.dialect().toDb(db::FieldType::Date, d(5, 5))});
    auto insert = [&](int count) {
        db.exec(QStringLiteral("INSERT INTO GlTrData (Gl_No, GL_Count, GlTr_AccNo, GlTr_D, Gltr_Date) VALUES (1, ?, '11', ?, ?)"),
                {count, std::numeric_limits<qint64>::max() - 10, db.dialect().toDb(db::FieldType::Date, d(5, count))});
    };
    insert(1);
    try {
        insert(2);
        ADD_FAILURE() << "the second line was taken";
    } catch (db::EngineError const& e) {
        EXPECT_EQ(e.code(), db::ErrorCode::AmountOutOfRange) << e.message().toStdString();
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM GlTrData")).toInt(), 1);
    expectMatchesJournal(QStringLiteral("after the refused line"));
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, MonthlySumsTest, orbalt::test::engines(), orbalt::test::engineName);
