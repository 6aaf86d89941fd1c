// Period closing on each engine: the new year's row, alias and tables, the master tables and
// every account's closing balance carried, an existing next year kept, the second closing,
// the step back, and a closing cut short at every point that, run again, ends as if it never
// was interrupted.
#include "BooksFixture.h"
#include "CancelAt.h"

#include "TrialBalance.h"
#include "YearClosing.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

using namespace orbalt;
using namespace orbalt::accounts;
using db::Money;
using store::YearState;

namespace {

struct Interrupted {};

class YearClosingTest : public test::BooksTest {
protected:
    // Assets 1 (Master) with cash 11 and bank 12; capital 2 (credit); expenses 3 (D+C); a
    // cost centre, a balance-sheet group, statement details and an employee to carry along.
    void books2004()
    {
        account(QStringLiteral("1"), KindMaster, {}, 150);
        account(QStringLiteral("11"), KindBranch, QStringLiteral("1"), 100, NatureDebit, QStringLiteral("الصندوق"));
        account(QStringLiteral("12"), KindBranch, QStringLiteral("1"), 50);
        account(QStringLiteral("2"), KindBranch, {}, 150, NatureCredit);
        account(QStringLiteral("3"), KindBranch, {}, 0, NatureBoth);
        line(1, QStringLiteral("11"), 40, {});
        line(1, QStringLiteral("2"), {}, 40);
        line(2, QStringLiteral("3"), 25.5, {}, QDate(2004, 12, 31));
        line(2, QStringLiteral("12"), {}, 25.5, QDate(2004, 12, 31));
        // A line dated outside the year still counts.
        line(3, QStringLiteral("11"), {}, 10, QDate(2005, 1, 2));
        line(3, QStringLiteral("3"), 10, {}, QDate(2005, 1, 2));
        auto& y = year();
        y.exec(QStringLiteral("INSERT INTO CostData (Cost_No, Cost_AName) VALUES (7, 'Head office')"), {}, db::Op::Insert);
        y.exec(QStringLiteral("INSERT INTO BSGroup (GroupNo, GroupName) VALUES (1, 'Current assets')"), {}, db::Op::Insert);
        y.exec(QStringLiteral("INSERT INTO ACCState (AccountNo, %1) VALUES ('11', 'Main street')").arg(y.quote(u"Desc")), {}, db::Op::Insert);
        y.exec(QStringLiteral("INSERT INTO EmpData (Emp_No, Emp_AName) VALUES (3, 'Salma')"), {}, db::Op::Insert);
        y.exec(QStringLiteral("INSERT INTO WorkP (WPN, AccN) VALUES (12, '2')"), {}, db::Op::Insert);
    }

    store::Settings settings() { return root().storeAs(QStringLiteral("7593")).settings(); }

    ClosingStep close(ClosingHooks const& hooks = {})
    {
        YearClosing closing(settings(), 1, QStringLiteral("2004"));
        return closing.run(hooks);
    }

    std::unique_ptr<db::Database> openYear(QString const& y)
    {
        return root().storeAs(QStringLiteral("7593")).openYear(1, y);
    }

    store::YearRow row(QString const& y)
    {
        for (auto const& r : root().storeAs(QStringLiteral("7593")).years(1))
            if (r.year == y)
                return r;
        ADD_FAILURE() << "no year " << y.toStdString();
        return {};
    }

    // Signed balances by account: ending ones of a year, or opening ones.
    static std::map<QString, Money> balances(db::Database& db, bool ending)
    {
        std::map<QString, Money> out;
        for (auto const& r : reports::computeTrialBalance(db, {}).rows)
            out[r.accNo] = ending ? r.endDebit - r.endCredit : r.openDebit - r.openCredit;
        return out;
    }

    static Money openingOf(db::Database& db, QString const& no)
    {
        db::Dataset acc(db, schema::table(u"AccData"));
        acc.setFilter(QStringLiteral("Acc_No = :no"), {{QStringLiteral("no"), no}});
        acc.open();
        return acc.asMoney(u"Acc_FBal");
    }

    static QString cell(db::Database& db, QString const& sql)
    {
        return db.scalar(sql).toString();
    }

    // Every row of every table of a year, as text, for comparing two years.
    static QStringList snapshot(db::Database& db)
    {
        QStringList out;
        for (auto const& t : schema::yearTables()) {
            QStringList cols;
            for (auto const& f : t.fields)
                cols << db.quote(f.name);
            QStringList rows;
            QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(u','), db.quote(t.name)));
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < cols.size(); ++i)
                    values << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
                rows << t.name + u':' + values.join(u'|');
            }
            rows.sort();
            out << rows;
        }
        return out;
    }

    QStringList yearRows()
    {
        QStringList out;
        for (auto const& r : root().storeAs(QStringLiteral("7593")).years())
            out << QStringLiteral("%1 %2 %3 %4 %5").arg(r.company).arg(r.year, r.alias).arg(r.posted).arg(r.closed);
        auto last = store::readLastOpened(root().storeAs(QStringLiteral("7593")).master());
        out << QStringLiteral("last %1 %2 %3").arg(last->compNo).arg(last->compName, last->year);
        return out;
    }
};

TEST_P(YearClosingTest, CreateNewYearMakesTheYearAndCarriesEveryBalance)
{
    books2004();
    std::vector<std::pair<int, int>> progress;
    ASSERT_EQ(close({[&](int done, int total) { progress.push_back({done, total}); }, {}}), ClosingStep::CreateNewYear);

    // Row, folder, alias, last opened.
    store::YearRow next = row(QStringLiteral("2005"));
    EXPECT_EQ(next.alias, QStringLiteral("A12005"));
    EXPECT_FALSE(next.posted);
    EXPECT_FALSE(next.closed);
    EXPECT_TRUE(row(QStringLiteral("2004")).posted);
    EXPECT_FALSE(row(QStringLiteral("2004")).closed);
    EXPECT_TRUE(QFileInfo(root().path() + QStringLiteral("/1/2005")).isDir());
    EXPECT_TRUE(root().storeAs(QStringLiteral("7593")).aliases().isAlias(QStringLiteral("a12005")));
    auto last = store::readLastOpened(root().storeAs(QStringLiteral("7593")).master());
    EXPECT_EQ(last->year, QStringLiteral("2005"));
    EXPECT_EQ(last->compNo, 1);

    auto y2005 = openYear(QStringLiteral("2005"));
    // Every account's ending balance of 2004 is its opening balance of 2005.
    auto const ending = balances(year(), true);
    auto const opening = balances(*y2005, false);
    EXPECT_EQ(opening, ending);
    EXPECT_EQ(opening.size(), 5u);
    // Worked by hand: cash 100 + 40 − 10; capital (credit) 150 + 40; expenses 25.5 + 10;
    // the Master rolls up cash and bank (150 + 40 − 10 − 25.5).
    EXPECT_EQ(openingOf(*y2005, QStringLiteral("11")), money(130));
    EXPECT_EQ(openingOf(*y2005, QStringLiteral("2")), money(190));
    EXPECT_EQ(openingOf(*y2005, QStringLiteral("3")), money(35.5));
    EXPECT_EQ(openingOf(*y2005, QStringLiteral("1")), money(154.5));
    EXPECT_EQ(cell(*y2005, QStringLiteral("SELECT Acc_AName FROM AccData WHERE Acc_No = '11'")), QStringLiteral("الصندوق"));

    // Master tables carried; every other table empty.
    EXPECT_EQ(cell(*y2005, QStringLiteral("SELECT Cost_AName FROM CostData WHERE Cost_No = 7")), QStringLiteral("Head office"));
    EXPECT_EQ(cell(*y2005, QStringLiteral("SELECT GroupName FROM BSGroup WHERE GroupNo = 1")), QStringLiteral("Current assets"));
    EXPECT_EQ(cell(*y2005, QStringLiteral("SELECT %1 FROM ACCState WHERE AccountNo = '11'").arg(y2005->quote(u"Desc"))), QStringLiteral("Main street"));
    EXPECT_EQ(cell(*y2005, QStringLiteral("SELECT Emp_AName FROM EmpData WHERE Emp_No = 3")), QStringLiteral("Salma"));
    for (auto const* t : {"GlData", "GlTrData", "WorkP", "RecData"})
        EXPECT_EQ(cell(*y2005, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), QStringLiteral("0")) << t;

    // Progress: from nothing to every account of this year's chart, one step each.
    ASSERT_EQ(progress.size(), 6u);
    EXPECT_EQ(progress.front(), (std::pair{0, 5}));
    EXPECT_EQ(progress.back(), (std::pair{5, 5}));
}

// Figures beyond the range, written past the engine layer: the closing stops with the engine's
// error and the next year is left exactly as it was.
TEST_P(YearClosingTest, FiguresBeyondTheRangeStopTheClosingWithNothingWritten)
{
    books2004();
    root().storeAs(QStringLiteral("7593")).addYear(1, QStringLiteral("2005"));
    QStringList const next = snapshot(*openYear(QStringLiteral("2005")));
    QStringList const years = yearRows();
    struct Case {
        const char* name;
        QStringList accounts;   // a line of `raw` on each
        qint64 raw;
    };
    const Case cases[] = {
        {"a sum beyond the 64-bit range", {QStringLiteral("11"), QStringLiteral("11")}, 5'000'000'000'000'000'000},
        {"a roll-up beyond the 64-bit range", {QStringLiteral("11"), QStringLiteral("12")}, 5'000'000'000'000'000'000},
        {"a closing balance beyond the limit", {QStringLiteral("12")}, Money::MaxRaw},
    };
    for (auto const& c : cases) {
        int count = 100;
        // A month apart: the journal itself refuses a month whose sum leaves the range.
        for (auto const& acc : c.accounts)
            year().exec(QStringLiteral("INSERT INTO GlTrData (Gl_No, GL_Count, GlTr_AccNo, GlTr_D, Gltr_Date) VALUES (1, ?, ?, ?, '2004-%1-01')")
                            .arg(count - 94, 2, 10, QLatin1Char('0')),
                        {count++, acc, c.raw});
        try {
            close();
            ADD_FAILURE() << c.name << ": closed";
        } catch (db::EngineError const& e) {
            EXPECT_EQ(e.code(), db::ErrorCode::AmountOutOfRange) << c.name << ": " << e.message().toStdString();
        }
        EXPECT_EQ(snapshot(*openYear(QStringLiteral("2005"))), next) << c.name;
        EXPECT_EQ(yearRows(), years) << c.name;
        year().exec(QStringLiteral("DELETE FROM GlTrData WHERE GL_Count >= 100"));
    }
    ASSERT_EQ(close(), ClosingStep::CreateNewYear);
    EXPECT_EQ(openingOf(*openYear(QStringLiteral("2005")), QStringLiteral("11")), money(130));
}

TEST_P(YearClosingTest, AnExistingNextYearKeepsItsVouchers)
{
    books2004();
    root().storeAs(QStringLiteral("7593")).addYear(1, QStringLiteral("2005"));
    {
        auto y2005 = openYear(QStringLiteral("2005"));
        auto& y = *y2005;
        y.exec(QStringLiteral("INSERT INTO AccData (Acc_No, Acc_AName, Acc_Kind, Acc_FBal, Acc_TD) VALUES ('11', 'Old name', 'Branch', 999, 5)"));
        y.exec(QStringLiteral("INSERT INTO AccData (Acc_No, Acc_AName, Acc_Kind, Acc_FBal) VALUES ('19', 'Only in 2005', 'Branch', 70000)"));
        y.exec(QStringLiteral("INSERT INTO GlData (Gl_No, Gl_Date) VALUES (1, '2005-01-05')"));
        y.exec(QStringLiteral("INSERT INTO GlTrData (Gl_No, GL_Count, GlTr_AccNo, GlTr_D) VALUES (1, 1, '19', 12340000)"));
    }
    ASSERT_EQ(close(), ClosingStep::CreateNewYear);

    auto y2005 = openYear(QStringLiteral("2005"));
    EXPECT_EQ(cell(*y2005, QStringLiteral("SELECT COUNT(*) FROM GlTrData")), QStringLiteral("1"));
    EXPECT_EQ(cell(*y2005, QStringLiteral("SELECT GlTr_AccNo FROM GlTrData")), QStringLiteral("19"));
    // This year's row replaces the next year's; the running totals are cleared.
    EXPECT_EQ(cell(*y2005, QStringLiteral("SELECT Acc_AName FROM AccData WHERE Acc_No = '11'")), QStringLiteral("الصندوق"));
    EXPECT_EQ(openingOf(*y2005, QStringLiteral("11")), money(130));
    EXPECT_TRUE(y2005->scalar(QStringLiteral("SELECT Acc_TD FROM AccData WHERE Acc_No = '11'")).isNull());
    // The account its voucher uses stays, its opening cleared.
    EXPECT_EQ(cell(*y2005, QStringLiteral("SELECT Acc_AName FROM AccData WHERE Acc_No = '19'")), QStringLiteral("Only in 2005"));
    EXPECT_EQ(openingOf(*y2005, QStringLiteral("19")), Money());
}

// What an Add Year killed half-way leaves: the folder, or on the server a database without
// its tables. The closing makes the year whole.
TEST_P(YearClosingTest, AHalfMadeNextYearIsMadeWhole)
{
    books2004();
    auto& st = root().storeAs(QStringLiteral("7593"));
    QDir().mkpath(root().path() + QStringLiteral("/1/2005"));
    if (GetParam() != u"sqlite") {
        db::Session owner;
        owner.addPassword(st.settings().ownerPassword());
        db::Database half(QStringLiteral("Half"), owner);
        half.setLocation(st.yearLocation(1, QStringLiteral("2005")));
        half.create();
    }
    ASSERT_EQ(close(), ClosingStep::CreateNewYear);
    auto y2005 = openYear(QStringLiteral("2005"));
    EXPECT_EQ(openingOf(*y2005, QStringLiteral("11")), money(130));
    EXPECT_EQ(cell(*y2005, QStringLiteral("SELECT COUNT(*) FROM GlTrData")), QStringLiteral("0"));
}

TEST_P(YearClosingTest, CloseThisYearCarriesLaterEntriesAndLocksTheYear)
{
    books2004();
    ASSERT_EQ(close(), ClosingStep::CreateNewYear);
    // After the first closing: a new account with a line, a deleted one, another entry.
    account(QStringLiteral("4"), KindBranch, {}, 0, NatureCredit);
    line(4, QStringLiteral("4"), {}, 8);
    line(4, QStringLiteral("11"), 8, {});
    year().exec(QStringLiteral("DELETE FROM AccData WHERE Acc_No = '12'"));

    ASSERT_EQ(close(), ClosingStep::CloseThisYear);
    EXPECT_TRUE(row(QStringLiteral("2004")).closed);

    auto y2005 = openYear(QStringLiteral("2005"));
    EXPECT_EQ(openingOf(*y2005, QStringLiteral("11")), money(138));
    EXPECT_EQ(openingOf(*y2005, QStringLiteral("4")), money(8));
    // The new account: its number and opening, the rest the table's defaults.
    EXPECT_EQ(cell(*y2005, QStringLiteral("SELECT Acc_Kind FROM AccData WHERE Acc_No = '4'")), QStringLiteral("Master"));
    EXPECT_EQ(cell(*y2005, QStringLiteral("SELECT Acc_AName FROM AccData WHERE Acc_No = '4'")), QString());
    // The deleted account keeps its row and earlier opening (50 − 25.5).
    EXPECT_EQ(openingOf(*y2005, QStringLiteral("12")), money(24.5));

    // A read-only year offers nothing more.
    YearClosing closing(settings(), 1, QStringLiteral("2004"));
    EXPECT_EQ(closing.nextStep(), ClosingStep::Nothing);
    EXPECT_THROW(closing.run(), store::StoreError);
}

TEST_P(YearClosingTest, StepBackOncePerUse)
{
    books2004();
    ASSERT_EQ(close(), ClosingStep::CreateNewYear);
    ASSERT_EQ(close(), ClosingStep::CloseThisYear);
    auto& master = root().storeAs(QStringLiteral("7593")).master();
    for (YearState expected : {YearState::ClosedEntryAllowed, YearState::Open, YearState::Open}) {
        EXPECT_EQ(stepBackClosing(master, 1, QStringLiteral("2004")), expected);
        store::YearRow r = row(QStringLiteral("2004"));
        EXPECT_EQ(store::yearState(r.posted, r.closed), expected);
    }
    EXPECT_THROW(stepBackClosing(master, 1, QStringLiteral("1999")), store::StoreError);
    // Opened again, the year is closed again with the next year as it stands.
    EXPECT_EQ(close(), ClosingStep::CreateNewYear);
    EXPECT_EQ(openingOf(*openYear(QStringLiteral("2005")), QStringLiteral("11")), money(130));
}

TEST(YearClosingTexts, FollowTheState)
{
    struct Case { YearState state; char const* first; char const* second; char const* button; };
    for (auto c : {Case{YearState::Open, "This will close the current period Temporary,", "Modification Still Allowed", "Create New Year"},
                   Case{YearState::ClosedEntryAllowed, "This will close the current period Finaly,", "Modification Not Allowed", "Close This Year"},
                   Case{YearState::ClosedReadOnly, "You Already closed this current period Finaly,", "Modification Not Allowed", ""}}) {
        ClosingTexts t = YearClosing::texts(c.state);
        EXPECT_EQ(t.firstLine, QString::fromUtf8(c.first));
        EXPECT_EQ(t.secondLine, QString::fromUtf8(c.second));
        EXPECT_EQ(t.button, QString::fromUtf8(c.button));
    }
}

// Cut short at each point (the transaction in progress is lost, as when the process dies),
// then run again: the same years, rows and tables as a closing never interrupted.
TEST_P(YearClosingTest, AnInterruptedClosingRunAgainEndsTheSame)
{
    books2004();
    ASSERT_EQ(close(), ClosingStep::CreateNewYear);
    QStringList const expectedRows = yearRows();
    QStringList const expected = snapshot(*openYear(QStringLiteral("2005")));

    for (char const* point : {"year created", "master tables copied", "carried 3", "next year written"}) {
        SCOPED_TRACE(point);
        root().storeAs(QStringLiteral("7593")).deleteYear(1, QStringLiteral("2005"));
        stepBackClosing(root().storeAs(QStringLiteral("7593")).master(), 1, QStringLiteral("2004"));
        store::recordLastOpened(root().storeAs(QStringLiteral("7593")).master(), {1, QStringLiteral("Test Company"), QStringLiteral("2004")});
        auto stop = [&](QString const& p) {
            if (p == QLatin1String(point))
                throw Interrupted{};
        };
        EXPECT_THROW(close({{}, stop}), Interrupted);
        EXPECT_EQ(row(QStringLiteral("2004")).posted, false);
        EXPECT_EQ(close(), ClosingStep::CreateNewYear);
        EXPECT_EQ(yearRows(), expectedRows);
        EXPECT_EQ(snapshot(*openYear(QStringLiteral("2005"))), expected);
    }
}

TEST_P(YearClosingTest, AClosingStoppedMidwayLeavesTheYearsAsTheyWere)
{
    books2004();
    QStringList const years = yearRows();
    QString const folder = root().path() + QStringLiteral("/1/2005");
    // A next year this run would make goes again; one that was there keeps its rows.
    test::CancelAt stop(3);   // of five accounts
    ClosingHooks hooks;
    hooks.work = &stop;
    EXPECT_THROW(close(hooks), db::Cancelled);
    EXPECT_EQ(stop.totals, std::vector<qint64>{5});
    EXPECT_EQ(yearRows(), years);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/year.db")));
    EXPECT_EQ(row(QStringLiteral("2004")).posted, false);

    root().storeAs(QStringLiteral("7593")).addYear(1, QStringLiteral("2005"));
    QStringList const next = snapshot(*openYear(QStringLiteral("2005")));
    QStringList const withNext = yearRows();
    test::CancelAt again(2);
    hooks.work = &again;
    EXPECT_THROW(close(hooks), db::Cancelled);
    EXPECT_EQ(snapshot(*openYear(QStringLiteral("2005"))), next);
    EXPECT_EQ(yearRows(), withNext);

    ASSERT_EQ(close(), ClosingStep::CreateNewYear);   // and it closes afterwards
    EXPECT_EQ(openingOf(*openYear(QStringLiteral("2005")), QStringLiteral("11")), money(130));
}

INSTANTIATE_TEST_SUITE_P(Engines, YearClosingTest, orbalt::test::engines(), orbalt::test::engineName);

} // namespace
