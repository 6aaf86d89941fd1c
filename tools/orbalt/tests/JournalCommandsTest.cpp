// `orbalt voucher import` and `orbalt journal export` driven as an administrator would, on a
// small chart in company 1, year 2004, on each engine.
#include "Admin.h"

#include "import/Csv.h"
#include "ReadOnlyUser.h"
#include "CancelAt.h"
#include "CliTestKit.h"
#include "HeldFile.h"
#include "TestEngines.h"
#include "TrialBalance.h"

#include "db/Money.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using orbalt::db::Money;

namespace {

// Each row gets a trailing newline, so the result always ends in one: {"a","b"} gives "a\nb\n".
// Callers that compare against a command's output, which has no final newline, drop it with
// chopped(1).
QString lines(std::initializer_list<const char*> rows)
{
    QString text;
    for (auto r : rows)
        text += QString::fromUtf8(r) + u'\n';
    return text;
}

// Column order that every voucher row in these tests follows: voucher number, date, cost centre,
// voucher remark, account, debit, credit, line remark. A row such as "5,2004-05-01,,,11,10,," is a
// debit of 10 to account 11 with no cost centre and no remarks.
const char* const header = "Gl_No,Gl_Date,Gl_CostNo,Gl_Rem,GlTr_AccNo,GlTr_D,GlTr_C,GlTr_Rem";

// Two vouchers; the first with Arabic remarks, a quoted comma and a four-decimal amount.
const QString goodFile = lines({
    header,
    "1,2004-03-01,1,قيد افتتاحي للصندوق,11,100.1234,,دفعة نقدية",
    "1,2004-03-01,1,قيد افتتاحي للصندوق,12,,40,\"bank, main\"",
    "1,2004-03-01,1,قيد افتتاحي للصندوق,41,,60.1234,",
    "2,2004-04-15,,March rent,41,250,,",
    "2,2004-04-15,,March rent,12,,250,",
});

// Parameterised by engine name. Each test starts from a fresh place holding company 1 with year
// 2004, its chart and cost centre 1. It drives commands through run and reads the books directly
// through withStore.
struct JournalCli : ::testing::TestWithParam<QString> {
    // Owns the directories of this test. The data root and every written CSV file live under it.
    std::unique_ptr<orbalt::test::TestPlace> place;
    // Lines the last command wrote to its output and error callbacks. run clears both first, so a
    // check always reads the latest command alone.
    QStringList out, err;
    std::unique_ptr<orbalt::test::CancelAt> stopper;   // a person who stops long work

    // The same root goes to every command as --data-root and to the Store that withStore opens, so
    // direct statements see the books the commands wrote.
    QString root() const { return place->dirPath(QStringLiteral("Data")); }

    // Order matters here: init runs before any password is set. The password set afterwards is the
    // one withStore adds to its own session, so direct statements act with the same rights as the
    // commands.
    void SetUp() override
    {
        // GetParam() is the engine name; the tests compare it with "sqlite" to pick
        // engine-specific expectations.
        place = std::make_unique<orbalt::test::TestPlace>(GetParam());
        place->useForPrograms();
        // The error lines are joined into the failure message, so a failed set-up shows the
        // command's own complaint.
        ASSERT_EQ(run(QStringLiteral("init")), 0) << err.join(u'\n').toStdString();
        qputenv("ORBALT_PASSWORD", "7593");
        ASSERT_EQ(run(QStringLiteral("company add --no 1 --name Alpha")), 0);
        // Every test relies on these books: account 4 is a Master, 4199 and cost centre 9 do not
        // exist, and 11, 12 and 41 are the only Branch accounts.
        addBooks(1);
    }

    // Year 2004 of a company with the chart and one cost centre.
    void addBooks(int company)
    {
        // The chart has two Masters, 1 and 4. Accounts 11 and 12 hang under 1, and 41 hangs under
        // 4, so Master sums and roll-ups can be tested.
        QString const c = QString::number(company);
        ASSERT_EQ(run(QStringLiteral("year add --company %1 --year 2004").arg(c)), 0) << err.join(u'\n').toStdString();
        // The file name is the same for every company, so a second call overwrites the first
        // company's chart file before importing it.
        QString chart = write(QStringLiteral("chart.csv"), lines({"Acc_No,Acc_AName,Acc_Kind,Acc_Up_No",
                                                                  "1,Assets,Master,", "11,Cash,Branch,1", "12,Bank,Branch,1",
                                                                  "4,Expenses,Master,", "41,Rent,Branch,4"}));
        ASSERT_EQ(run(QStringLiteral("account import --company %1 --year 2004 %2").arg(c, chart)), 0) << err.join(u'\n').toStdString();
        QString cost = write(QStringLiteral("cost.csv"), lines({"Cost_No,Cost_AName", "1,Head Office"}));
        ASSERT_EQ(run(QStringLiteral("costcentre import --company %1 --year 2004 %2").arg(c, cost)), 0);
    }

    // Splits on single spaces, so no argument can contain a space. Paths written under the place
    // and every name in a command line must be free of spaces.
    int run(QString const& line)
    {
        out.clear();
        err.clear();
        orbalt::admin::Io io{[this](QString const& l) { out << l; }, [this](QString const& l) { err << l; },
                             [](QString const&) { return QString(); }, [] { return QString(); }};
        // Progress is wired only while a stopper exists; otherwise the command runs with no
        // progress hook at all.
        if (stopper)
            io.progress = [this]() -> orbalt::db::Progress& { return *stopper; };
        // Every command is told the test's data root ahead of its own arguments, so none touches
        // another place's books.
        return orbalt::admin::run(QStringList{QStringLiteral("--data-root"), root()} + line.split(u' ', Qt::SkipEmptyParts), io);
    }

    // Returns the path of the written file; the tests append that path straight to a command line.
    QString write(QString const& name, QString const& text) { return orbalt::test::writeText(place->dirPath(name), text); }

    // EXPECT rather than ASSERT: if the file cannot be opened, an empty string comes back and the
    // caller's comparison fails with the path shown.
    QString read(QString const& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return QString::fromUtf8(f.readAll());
    }

    // The whole CSV, header and line breaks included, arrives as the first output line, without a
    // trailing newline. That is why results are compared with lines(...).chopped(1).
    QString exportCsv(int company = 1)
    {
        EXPECT_EQ(run(QStringLiteral("journal export --company %1 --year 2004 --format csv").arg(company)), 0) << err.join(u'\n').toStdString();
        return out.value(0);
    }

    // Runs a statement on the master database or on the year's books, as the owner.
    template <typename F>
    auto withStore(F&& f)
    {
        // A fresh session and Store on each call. They exist only while f runs, and f's result is
        // returned to the caller.
        orbalt::db::Session session;
        session.addPassword(QStringLiteral("7593"));
        orbalt::store::Store st(orbalt::store::Settings(root()), session);
        return f(st);
    }

    // Joins every output line, unlike exportCsv, so the whole chart output can be compared before
    // and after a refused import.
    QString exportChart()
    {
        EXPECT_EQ(run(QStringLiteral("account export --company 1 --year 2004")), 0) << err.join(u'\n').toStdString();
        return out.join(u'\n');
    }

    // Rows of the voucher headers and of the journal lines.
    std::pair<int, int> counts()
    {
        // The first figure counts voucher headers (GlData) and the second counts journal lines
        // (GlTrData). goodFile alone gives {2, 5}.
        return withStore([](orbalt::store::Store& st) {
            auto db = st.openYear(1, QStringLiteral("2004"));
            return std::pair{db->scalar(QStringLiteral("SELECT COUNT(*) FROM GlData")).toInt(),
                             db->scalar(QStringLiteral("SELECT COUNT(*) FROM GlTrData")).toInt()};
        });
    }
};

} // namespace

TEST_P(JournalCli, GoodFileIsWrittenAsGiven)
{
    // With --post, both vouchers of goodFile are imported as posted, which the "(2 posted)" count
    // and the True in Gl_Post show.
    ASSERT_EQ(run(QStringLiteral("voucher import --company 1 --year 2004 --post ") + write(QStringLiteral("good.csv"), goodFile)), 0)
        << err.join(u'\n').toStdString();
    EXPECT_EQ(out, QStringList{QStringLiteral("Imported 2 vouchers with 5 lines into A12004 (2 posted)")});
    // Without --post a voucher stays open.
    QString third = write(QStringLiteral("third.csv"), lines({header, "7,2004-12-31,,,11,5,,", "7,2004-12-31,,,12,0,5,"}));
    // The second line of voucher 7 has a debit of 0 beside a credit of 5. A zero next to a real
    // amount counts as one amount, unlike the "both zero" case refused further down.
    ASSERT_EQ(run(QStringLiteral("voucher import --company 1 --year 2004 ") + third), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(out, QStringList{QStringLiteral("Imported 1 vouchers with 2 lines into A12004 (0 posted)")});

    // GL_Count runs 1 to 7 across both imports. Amounts given with fewer decimals come out with
    // three (40 becomes 40.000, 0 becomes 0.000), while 100.1234 keeps its four. The quoted comma
    // stays quoted, and the voucher's cost centre fills Gl_CostNo but not the line's CostNo.
    EXPECT_EQ(exportCsv(), lines({
        "Gl_No,GL_Count,GlTr_AccNo,GlTr_D,GlTr_C,GlTr_Rem,Gltr_Date,CostNo,Gltr_KindN,Gltr_KindD,Gltr_AccName,Gl_Date,Gl_CostNo,Gl_Rem,Gl_Post",
        "1,1,11,100.1234,,دفعة نقدية,2004-03-01,,,General,,2004-03-01,1,قيد افتتاحي للصندوق,True",
        "1,2,12,,40.000,\"bank, main\",2004-03-01,,,General,,2004-03-01,1,قيد افتتاحي للصندوق,True",
        "1,3,41,,60.1234,,2004-03-01,,,General,,2004-03-01,1,قيد افتتاحي للصندوق,True",
        "2,4,41,250.000,,,2004-04-15,,,General,,2004-04-15,,March rent,True",
        "2,5,12,,250.000,,2004-04-15,,,General,,2004-04-15,,March rent,True",
        "7,6,11,5.000,,,2004-12-31,,,General,,2004-12-31,,,False",
        "7,7,12,0.000,5.000,,2004-12-31,,,General,,2004-12-31,,,False",
    }).chopped(1));
}

TEST_P(JournalCli, BadFileIsRefusedWholeAtItsFirstBadRow)
{
    // Imported without --post so that voucher 2 exists for the "taken number" case. The counts
    // taken next are the baseline every refusal must leave untouched.
    ASSERT_EQ(run(QStringLiteral("voucher import --company 1 --year 2004 ") + write(QStringLiteral("good.csv"), goodFile)), 0);
    auto const before = counts();
    ASSERT_EQ(before, (std::pair{2, 5}));

    struct Case {
        const char* name;
        std::initializer_list<const char*> rows;   // after the header, from line 2
        const char* message;
    };
    const Case cases[] = {
        {"unbalanced", {"5,2004-05-01,,,11,100,,", "5,2004-05-01,,,41,,99.5,"}, "line 3: voucher 5 is not balanced: debit 100.000, credit 99.500"},
        {"master account", {"5,2004-05-01,,,11,10,,", "5,2004-05-01,,,4,,10,"}, "line 3: account 4 is not a Branch account"},
        {"unknown account", {"5,2004-05-01,,,11,10,,", "5,2004-05-01,,,4199,,10,"}, "line 3: account 4199 is not in the chart"},
        {"both amounts", {"5,2004-05-01,,,11,100,50,", "5,2004-05-01,,,41,,50,"}, "line 2: the line has both a debit and a credit"},
        {"neither amount", {"5,2004-05-01,,,11,10,,", "5,2004-05-01,,,12,,,", "5,2004-05-01,,,41,,10,"}, "line 3: the line has neither a debit nor a credit"},
        {"both zero", {"5,2004-05-01,,,11,0,0,"}, "line 2: the line has neither a debit nor a credit"},
        {"bad date", {"5,2004-05-01,,,11,10,,", "5,2004-02-30,,,41,,10,"}, "line 3: Gl_Date: \"2004-02-30\" is not a date (YYYY-MM-DD)"},
        {"outside the year", {"5,2003-12-31,,,11,10,,", "5,2003-12-31,,,41,,10,"}, "line 2: Gl_Date 2003-12-31 is not in the year 2004"},
        {"taken number", {"5,2004-05-01,,,11,10,,", "5,2004-05-01,,,41,,10,", "2,2004-05-01,,,11,1,,"}, "line 4: voucher 2 already exists"},
        {"decimal comma", {"5,2004-05-01,,,11,\"12,5\",,", "5,2004-05-01,,,41,,125,"}, "line 2: GlTr_D: \"12,5\" is not an amount"},
        {"amount text", {"5,2004-05-01,,,11,10,,", "5,2004-05-01,,,41,,ten,"}, "line 3: GlTr_C: \"ten\" is not an amount"},
        {"empty number", {",2004-05-01,,,11,10,,"}, "line 2: Gl_No is empty"},
        {"unknown cost centre", {"5,2004-05-01,9,,11,10,,", "5,2004-05-01,9,,41,,10,"}, "line 2: cost centre 9 does not exist"},
        {"header differs", {"5,2004-05-01,,,11,10,,", "5,2004-05-02,,,41,,10,"}, "line 3: Gl_Date differs from line 2, where voucher 5 begins"},
        // A row's own fault is named as soon as it is read; a voucher's balance is judged once
        // the whole file is read, and only when every row is good.
        {"row fault first", {"5,2004-05-01,,,11,10,,", "5,2004-05-01,,,41,,9,", "6,2004-05-01,,,4199,1,,"}, "line 4: account 4199 is not in the chart"},
        {"earliest unbalanced", {"5,2004-05-01,,,11,10,,", "6,2004-05-01,,,11,1,,", "5,2004-05-01,,,41,,9,", "6,2004-05-01,,,41,,2,"},
         "line 4: voucher 5 is not balanced"},
        // Debits that would wrap the 64-bit total round to "balance" a negative credit.
        {"wrapping amounts", {"5,2004-05-01,,,11,900000000000000,,", "5,2004-05-01,,,12,900000000000000,,", "5,2004-05-01,,,41,,-44674407370955.1616,"},
         "line 2: GlTr_D: \"900000000000000\" is beyond the largest amount, 999999999999.9999"},
        {"just beyond the largest", {"5,2004-05-01,,,11,10,,", "5,2004-05-01,,,41,,\"1,000,000,000,000\","}, "line 3: GlTr_C: \"1,000,000,000,000\" is beyond the largest amount"},
        {"negative credit", {"5,2004-05-01,,,11,,-10,", "5,2004-05-01,,,41,,10,"}, "line 2: GlTr_C is negative"},
        {"negative debit", {"5,2004-05-01,,,11,-10,,", "5,2004-05-01,,,41,-10,,"}, "line 2: GlTr_D is negative"},
        {"negative against positive", {"5,2004-05-01,,,11,-10,10,"}, "line 2: GlTr_D is negative"},
    };
    // Each case rebuilds the file from the header and overwrites bad.csv, so no case sees
    // another's rows.
    for (auto const& c : cases) {
        QString text = QString::fromLatin1(header) + u'\n';
        for (auto r : c.rows)
            text += QString::fromUtf8(r) + u'\n';
        // Status 2 with exactly one error line, and unchanged counts: a single bad row refuses the
        // whole file.
        EXPECT_EQ(run(QStringLiteral("voucher import --company 1 --year 2004 --post ") + write(QStringLiteral("bad.csv"), text)), 2) << c.name;
        ASSERT_EQ(err.size(), 1) << c.name;
        // contains rather than equality, because the error line also carries the file path in
        // front of the message.
        EXPECT_TRUE(err[0].contains(QString::fromUtf8(c.message))) << c.name << ": " << err[0].toStdString();
        EXPECT_EQ(counts(), before) << c.name;
    }

    // The header names the columns.
    struct HeaderCase {
        const char* text;
        const char* message;
    };
    const HeaderCase headers[] = {
        {"Gl_No,Gl_Date,GlTr_AccNo,GlTr_D\n5,2004-05-01,11,10\n", "line 1: the header has no GlTr_C column"},
        {"Gl_No,Gl_Date,GlTr_AccNo,GlTr_D,GlTr_C,Memo\n", "line 1: unknown column \"Memo\""},
        {"", "the file is empty"},
    };
    for (auto const& h : headers) {
        EXPECT_EQ(run(QStringLiteral("voucher import --company 1 --year 2004 ") + write(QStringLiteral("bad.csv"), QString::fromUtf8(h.text))), 2);
        ASSERT_EQ(err.size(), 1) << h.message;
        EXPECT_TRUE(err[0].contains(QString::fromUtf8(h.message))) << err[0].toStdString();
    }
    EXPECT_EQ(counts(), before);
}

// The largest amount goes in and comes out exactly; beyond it, and for totals beyond the 64-bit
// range however the amounts got into the books, every command ends in one line and status 2.
TEST_P(JournalCli, AmountsAndTotalsBeyondTheRangeAreErrorsNeverWrappedFigures)
{
    // 999999999999.9999 is the largest amount. It must go in and come back in the export digit for
    // digit.
    QString const largest = write(QStringLiteral("largest.csv"), lines({header, "5,2004-05-01,,,11,999999999999.9999,,",
                                                                        "5,2004-05-01,,,41,,999999999999.9999,"}));
    ASSERT_EQ(run(QStringLiteral("voucher import --company 1 --year 2004 ") + largest), 0) << err.join(u'\n').toStdString();
    EXPECT_TRUE(exportCsv().contains(QStringLiteral("5,1,11,999999999999.9999,,")));
    auto const before = counts();

    // Every line within the limit, the voucher's total not.
    QString many = QString::fromLatin1(header) + u'\n';
    for (int i = 0; i < 923; ++i)
        many += QStringLiteral("6,2004-05-02,,,11,999999999999.9999,,\n");
    many += QStringLiteral("6,2004-05-02,,,41,,1,\n");
    QString const manyPath = write(QStringLiteral("many.csv"), many);
    EXPECT_EQ(run(QStringLiteral("voucher import --company 1 --year 2004 ") + manyPath), 2);
    EXPECT_EQ(err, QStringList{manyPath + QStringLiteral(": line 924: the totals of voucher 6 are beyond the range of amounts; nothing was imported")});
    EXPECT_EQ(counts(), before);

    // Amounts written past the engine layer, each in the 64-bit range, their sums not.
    QString const overflow = GetParam() == u"sqlite" ? QStringLiteral("integer overflow") : QStringLiteral("bigint out of range");
    struct Case {
        const char* name;
        QStringList accounts;     // one line of 5 * 10^18 / 10^4 each
        QString engineText;       // what the engine said, after "Amount out of range"
    };
    // In the first case both lines hit account 11, so the engine's own sum overflows. In the
    // second, 11 and 12 each stay in range, and only Master 1's roll-up of the two goes beyond it.
    const Case cases[] = {
        {"one account's sum", {QStringLiteral("11"), QStringLiteral("11")}, overflow},
        {"a Master's roll-up", {QStringLiteral("11"), QStringLiteral("12")}, {}},
    };
    for (auto const& c : cases) {
        withStore([&](orbalt::store::Store& st) {
            auto db = st.openYear(1, QStringLiteral("2004"));
            // Written straight into the tables, past the import's checks, so the reports meet
            // totals the import would have refused.
            db->exec(QStringLiteral("INSERT INTO GlData (Gl_No, Gl_Date) VALUES (8, '2004-06-01')"));
            // A month apart: a month's own sum beyond the range is refused as the line is written.
            int count = 100, month = 6;
            for (auto const& acc : c.accounts)
                db->exec(QStringLiteral("INSERT INTO GlTrData (Gl_No, GL_Count, GlTr_AccNo, GlTr_D, Gltr_Date) "
                                        "VALUES (8, %1, '%2', 5000000000000000000, '2004-%3-01')")
                             .arg(count++).arg(acc).arg(month++, 2, 10, QLatin1Char('0')));
        });
        // Both reports must end in status 2 with one error line. Neither may print a wrapped
        // figure.
        for (auto const* command : {"report trial-balance --company 1 --year 2004 --format csv",
                                    "report accounts --company 1 --year 2004 --format csv"}) {
            EXPECT_EQ(run(QString::fromLatin1(command)), 2) << c.name << ": " << command << "\n" << out.join(u'\n').toStdString();
            ASSERT_EQ(err.size(), 1) << c.name << ": " << command;
            EXPECT_TRUE(err[0].startsWith(QStringLiteral("Amount out of range")) && err[0].contains(c.engineText))
                << c.name << ": " << command << ": " << err[0].toStdString();
        }
        // Lines go before their header. Removing voucher 8 leaves the next case, and the final
        // report, with only the imported books.
        withStore([&](orbalt::store::Store& st) {
            auto db = st.openYear(1, QStringLiteral("2004"));
            db->exec(QStringLiteral("DELETE FROM GlTrData WHERE Gl_No = 8"));
            db->exec(QStringLiteral("DELETE FROM GlData WHERE Gl_No = 8"));
        });
    }
    // Once the injected voucher is gone, the trial balance must succeed again with the largest
    // amount still in the books.
    EXPECT_EQ(run(QStringLiteral("report trial-balance --company 1 --year 2004 --format csv")), 0) << err.join(u'\n').toStdString();
}

TEST_P(JournalCli, OpeningBalancesBeyondTheLimitAreRefused)
{
    struct Case {
        std::initializer_list<const char*> rows;   // after the header, from line 2
        const char* message;                       // nullptr: imported
    };
    // Acc_FBal is the opening balance. Each file holds only the new accounts; their Acc_Up_No of 1
    // points at the Master already in the chart.
    const Case cases[] = {
        {{"13,Till,Branch,1,1000000000000"}, "line 2: Acc_FBal: \"1000000000000\" is beyond the largest amount, 999999999999.9999"},
        {{"13,Till,Branch,1,-1000000000000"}, "line 2: Acc_FBal: \"-1000000000000\" is beyond the largest amount"},
        // Each within the limit, their Master's sum not.
        {{"13,Till,Branch,1,999999999999.9999", "14,Safe,Branch,1,1"}, "Amount out of range"},
        // An opening balance may be negative.
        {{"13,Overdraft,Branch,1,-999999999999.9999"}, nullptr},
    };
    for (auto const& c : cases) {
        QString text = QStringLiteral("Acc_No,Acc_AName,Acc_Kind,Acc_Up_No,Acc_FBal\n");
        for (auto r : c.rows)
            text += QString::fromUtf8(r) + u'\n';
        // The chart is snapshotted before each import. A refusal must leave the export identical,
        // so a file is refused whole, not row by row.
        ASSERT_EQ(run(QStringLiteral("account export --company 1 --year 2004")), 0);
        QString const chart = out.value(0);
        int const status = run(QStringLiteral("account import --company 1 --year 2004 ") + write(QStringLiteral("chart2.csv"), text));
        // The accepted case continues without the checks below, and its account 13 stays in the
        // chart for the last check.
        if (!c.message) {
            EXPECT_EQ(status, 0) << err.join(u'\n').toStdString();
            continue;
        }
        EXPECT_EQ(status, 2) << c.message;
        ASSERT_EQ(err.size(), 1) << c.message;
        EXPECT_TRUE(err[0].contains(QString::fromUtf8(c.message))) << err[0].toStdString();
        ASSERT_EQ(run(QStringLiteral("account export --company 1 --year 2004")), 0);
        EXPECT_EQ(out.value(0), chart) << c.message;
    }
    ASSERT_EQ(run(QStringLiteral("account export --company 1 --year 2004")), 0);
    // Assets, the Master of account 13, shows the negative opening balance of -999999999999.9999
    // brought in by the last case.
    EXPECT_TRUE(out.value(0).contains(QStringLiteral("\n1,Assets,Debit,Master,,-999999999999.9999,"))) << out.value(0).toStdString();
}

// Every text field of an imported file, the chart's as the journal's: line breaks of a quoted
// value pass, any other control character is refused with its line and nothing is written.
TEST_P(JournalCli, ControlCharactersAreRefusedWithTheirLine)
{
    ASSERT_EQ(run(QStringLiteral("voucher import --company 1 --year 2004 ") + write(QStringLiteral("good.csv"), goodFile)), 0);
    auto const before = counts();
    // Both the journal counts and the whole chart export are kept, because a refused file of
    // either kind must leave both untouched.
    auto const chart = exportChart();

    struct Case {
        const char* name;
        const char* command;       // "voucher" or "account"
        const char* rows;          // after the header, from line 2; @ stands for `c`
        char16_t c;
        const char* message;       // empty: imported
    };
    const Case cases[] = {
        {"NUL in a remark", "voucher", "5,2004-05-01,,a@b,11,10,,\n5,2004-05-01,,a@b,41,,10,\n", 0x0000, "line 2: Gl_Rem holds a control character (U+0000)"},
        {"tab in a line remark", "voucher", "5,2004-05-01,,,11,10,,\n5,2004-05-01,,,41,,10,x@y\n", 0x0009, "line 3: GlTr_Rem holds a control character (U+0009)"},
        {"escape in an account", "voucher", "5,2004-05-01,,,11,10,,\n5,2004-05-01,,,4@1,,10,\n", 0x001B, "line 3: GlTr_AccNo holds a control character (U+001B)"},
        {"DEL in a number", "voucher", "5@,2004-05-01,,,11,10,,\n", 0x007F, "line 2: Gl_No holds a control character (U+007F)"},
        {"C1 control", "voucher", "5,2004-05-01,,x@y,11,10,,\n5,2004-05-01,,x@y,41,,10,\n", 0x0085, "line 2: Gl_Rem holds a control character (U+0085)"},
        {"inside a multi-line value", "voucher", "5,2004-05-01,,\"one\ntwo@\",11,10,,\n5,2004-05-01,,\"one\ntwo@\",41,,10,\n", 0x0007,
         "line 2: Gl_Rem holds a control character (U+0007)"},
        {"chart name", "account", "7,Other,Master,\n71,Ca@sh,Branch,7\n", 0x0009, "line 3: Acc_AName holds a control character (U+0009)"},
        // Bidirectional marks are formatting, not control: Arabic text keeps them.
        {"Arabic with marks", "voucher", "5,2004-05-01,,قيد@ شهري,11,10,,\"سطر\r\nثان\"\n5,2004-05-01,,قيد@ شهري,41,,10,\n", 0x200F, ""},
    };
    for (auto const& c : cases) {
        bool const voucher = QByteArrayView(c.command) == "voucher";
        QString text = QString::fromUtf8(voucher ? header : "Acc_No,Acc_AName,Acc_Kind,Acc_Up_No") + u'\n'
                       + QString::fromUtf8(c.rows).replace(u'@', QChar(c.c));
        QString const command = voucher ? QStringLiteral("voucher import --company 1 --year 2004 ") : QStringLiteral("account import --company 1 --year 2004 ");
        int const status = run(command + write(QStringLiteral("control.csv"), text));
        // An empty message marks the one case that must be imported; it skips the unchanged-books
        // checks.
        if (!*c.message) {
            EXPECT_EQ(status, 0) << c.name << ": " << err.join(u'\n').toStdString();
            continue;
        }
        EXPECT_EQ(status, 2) << c.name;
        ASSERT_EQ(err.size(), 1) << c.name;
        EXPECT_TRUE(err[0].contains(QString::fromUtf8(c.message))) << c.name << ": " << err[0].toStdString();
        EXPECT_EQ(counts(), before) << c.name;
        EXPECT_EQ(exportChart(), chart) << c.name;
    }
    // The Arabic case is imported without --post. Its voucher therefore ends in False and keeps
    // U+200F in its remark.
    EXPECT_TRUE(exportCsv().contains(QStringLiteral(",General,,2004-05-01,,قيد\u200F شهري,False")));
}

// Lines are numbered in the order of the file, after the lines already in the year, however
// long the voucher and however its rows are interleaved with another voucher's.
TEST_P(JournalCli, ALongVoucherIsNumberedInFileOrder)
{
    ASSERT_EQ(run(QStringLiteral("voucher import --company 1 --year 2004 --post ") + write(QStringLiteral("good.csv"), goodFile)), 0);
    // Large enough that numbering cannot rely on a voucher fitting in one small group of rows.
    const int n = 3000;
    QString text = QString::fromLatin1(header) + u'\n';
    QStringList expected, other;
    for (int i = 0; i < n; ++i) {
        // Accounts cycle through 11, 12 and 41. Even rows carry a debit and odd rows a credit of
        // the same amount, so each pair balances.
        QString const acc = QStringList{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("41")}[i % 3];
        // A debit and then a credit of the same amount.
        QString const amount = QStringLiteral("%1.%2").arg(i / 2 + 1).arg(i / 2 % 10);
        QString const d = i % 2 ? QString() : amount, c = i % 2 ? amount : QString();
        text += QStringLiteral("20,2004-07-01,,Long,%1,%2,%3,L%4\n").arg(acc, d, c).arg(i);
        expected << QStringLiteral("20,%1,%2,%3,%4,L%5,2004-07-01,,,General,,2004-07-01,,Long,True")
                        .arg(6 + i)
                        .arg(acc, d.isEmpty() ? d : d + QStringLiteral("00"), c.isEmpty() ? c : c + QStringLiteral("00"))
                        .arg(i);
        // Voucher 21's rows come after the 1000th and the 2000th of voucher 20.
        if (i == 999 || i == 1999) {
            text += i == 999 ? QStringLiteral("21,2004-07-02,,Short,11,7,,\n") : QStringLiteral("21,2004-07-02,,Short,41,,7,\n");
            // Voucher 21's two lines are numbered 6+n and 7+n (3006 and 3007), after all of
            // voucher 20, even though they sit between its rows in the file.
            other << (i == 999 ? QStringLiteral("21,%1,11,7.000,,,2004-07-02,,,General,,2004-07-02,,Short,True")
                               : QStringLiteral("21,%1,41,,7.000,,2004-07-02,,,General,,2004-07-02,,Short,True"))
                         .arg(6 + n + (i == 999 ? 0 : 1));
        }
    }
    ASSERT_EQ(run(QStringLiteral("voucher import --company 1 --year 2004 --post ") + write(QStringLiteral("long.csv"), text)), 0)
        << err.join(u'\n').toStdString();
    EXPECT_EQ(out, QStringList{QStringLiteral("Imported 2 vouchers with %1 lines into A12004 (2 posted)").arg(n + 2)});
    QStringList const exported = exportCsv().split(u'\n');
    // One header, goodFile's 5 lines, then voucher 20's n lines and voucher 21's two.
    ASSERT_EQ(exported.size(), 1 + 5 + n + 2);
    EXPECT_EQ(exported.mid(6), expected + other);
}

TEST_P(JournalCli, NoCheckYearLetsAnEarlierDateIn)
{
    QString early = write(QStringLiteral("early.csv"), lines({header, "9,2003-12-31,,,11,10,,", "9,2003-12-31,,,41,,10,"}));
    // Without the flag, a date before 2004 is refused with status 2. The same file is then
    // accepted with it.
    EXPECT_EQ(run(QStringLiteral("voucher import --company 1 --year 2004 ") + early), 2);
    ASSERT_EQ(run(QStringLiteral("voucher import --company 1 --year 2004 --no-check-year ") + early), 0) << err.join(u'\n').toStdString();
    // GL_Count is 1 because the earlier attempt was refused and left the year empty.
    EXPECT_TRUE(exportCsv().contains(QStringLiteral("9,1,11,10.000,,,2003-12-31,")));
}

TEST_P(JournalCli, ReadOnlyAndClosedBooksAreRefused)
{
    QString good = write(QStringLiteral("good.csv"), goodFile);
    // addReadOnlyUser returns the password of a read-only user, which every later command then
    // uses.
    qputenv("ORBALT_PASSWORD", orbalt::test::addReadOnlyUser(root()));
    EXPECT_EQ(run(QStringLiteral("voucher import --company 1 --year 2004 ") + good), 2);
    EXPECT_EQ(err, QStringList{QStringLiteral("this password has read-only rights: nothing was changed")});
    // A read-only password still exports.
    EXPECT_EQ(exportCsv().count(u'\n'), 0);

    qputenv("ORBALT_PASSWORD", "7593");
    // Closes year 2004 of company 1 in the master database. The flag goes through the dialect
    // because each engine stores a logical value in its own form.
    withStore([](orbalt::store::Store& st) {
        auto& master = st.master();
        master.exec(QStringLiteral("UPDATE AliasData SET Alias_Close = ? WHERE Alias_CN = 1 AND Alias_Year = '2004'"),
                    {master.dialect().toDb(orbalt::db::FieldType::Logical, true)});
    });
    EXPECT_EQ(run(QStringLiteral("voucher import --company 1 --year 2004 ") + good), 2);
    ASSERT_EQ(err.size(), 1);
    EXPECT_TRUE(err[0].contains(QStringLiteral("is closed"))) << err[0].toStdString();
    // Both refusals left the year empty, so no voucher or line exists at all.
    EXPECT_EQ(counts(), (std::pair{0, 0}));
}

// Books that a full-rights password cannot write, because the file's mode or the server's
// privileges refuse it, say so rather than blaming the password.
TEST_P(JournalCli, BooksThatCannotBeWrittenNameTheCause)
{
    QString const good = write(QStringLiteral("good.csv"), goodFile);
    QString const import = QStringLiteral("voucher import --company 1 --year 2004 ") + good;
    if (GetParam() == u"sqlite") {
        // The year's books of company 1 in the SQLite layout under the data root; the error must
        // name this file.
        QString const file = root() + QStringLiteral("/1/2004/year.db");
        orbalt::test::HeldFile held(file);
        if (!held.held())
            GTEST_SKIP() << "this file system cannot hold a file";
        EXPECT_EQ(run(import), 2);
        EXPECT_EQ(err, QStringList{QStringLiteral("%1: line 2: The file %2 cannot be written (its file mode or its file system "
                                                  "refuses it); nothing was imported").arg(good, file)});
    } else {
        // A login of the server that may read the books but not write them.
        QString const role = QStringLiteral("reader_") + QString::number(QCoreApplication::applicationPid());
        withStore([&](orbalt::store::Store& st) {
            auto& m = st.master();
            m.exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
            // Read rights on the master and year schemas only, so the login can open and read the
            // books but its writes are refused.
            m.exec(QStringLiteral("GRANT USAGE ON SCHEMA komaster, a12004 TO %1").arg(role));
            m.exec(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA komaster, a12004 TO %1").arg(role));
        });
        QByteArray const owner = qgetenv("ORBALT_PG");
        // The extra user= entry makes the import connect as the new role. The owner's setting is
        // restored right after the run, so the clean-up connects with full rights.
        qputenv("ORBALT_PG", owner + " user=" + role.toUtf8());
        EXPECT_EQ(run(import), 2);
        qputenv("ORBALT_PG", owner);
        EXPECT_EQ(err, QStringList{QStringLiteral("%1: line 2: The server does not let this login write to schema a12004 (its "
                                                  "privileges); nothing was imported").arg(good)});
        withStore([&](orbalt::store::Store& st) {
            // DROP ROLE fails while the role still holds privileges, and DROP OWNED BY also
            // revokes those granted to it, so it must come first.
            st.master().exec(QStringLiteral("DROP OWNED BY %1").arg(role));
            st.master().exec(QStringLiteral("DROP ROLE %1").arg(role));
        });
    }
    EXPECT_EQ(counts(), (std::pair{0, 0}));
    // The read-only password keeps its own message.
    qputenv("ORBALT_PASSWORD", orbalt::test::addReadOnlyUser(root()));
    EXPECT_EQ(run(import), 2);
    EXPECT_EQ(err, QStringList{QStringLiteral("this password has read-only rights: nothing was changed")});
}

TEST_P(JournalCli, ExportedCsvImportsIntoAnEmptyYearAsItWas)
{
    ASSERT_EQ(run(QStringLiteral("voucher import --company 1 --year 2004 --post ") + write(QStringLiteral("good.csv"), goodFile)), 0);
    // An open voucher whose remark spans two lines, so the round trip carries both a quoted line
    // break and both posting states.
    QString open = write(QStringLiteral("open.csv"), lines({header, "3,2004-06-30,,\"two\nlines\",11,7.5,,", "3,2004-06-30,,\"two\nlines\",41,,7.5,"}));
    ASSERT_EQ(run(QStringLiteral("voucher import --company 1 --year 2004 ") + open), 0) << err.join(u'\n').toStdString();
    QString const first = exportCsv();
    ASSERT_TRUE(first.contains(QStringLiteral(",False")) && first.contains(QStringLiteral(",True")));

    ASSERT_EQ(run(QStringLiteral("company add --no 2 --name Beta")), 0);
    addBooks(2);
    QString exported = place->dirPath(QStringLiteral("journal.csv"));
    ASSERT_EQ(run(QStringLiteral("journal export --company 1 --year 2004 --format csv --out ") + exported), 0);
    // The file written with --out holds the same text as the standard-output export, plus a final
    // newline.
    EXPECT_EQ(read(exported), first + u'\n');
    // Imported without --post, yet "(2 posted)" shows the posting state is taken from the file's
    // Gl_Post column. The export's extra columns are also accepted.
    ASSERT_EQ(run(QStringLiteral("voucher import --company 2 --year 2004 ") + exported), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(out, QStringList{QStringLiteral("Imported 3 vouchers with 7 lines into A22004 (2 posted)")});
    // Company 2's export equals company 1's: numbers, counts, dates, remarks and posting states
    // all come through unchanged.
    EXPECT_EQ(exportCsv(2), first);
}

// The ledger export as hledger reads it: every transaction balances, and each account's total
// is the trial balance's period debit less its period credit.
TEST_P(JournalCli, LedgerExportBalancesInHledgerAsTheTrialBalance)
{
    ASSERT_EQ(run(QStringLiteral("voucher import --company 1 --year 2004 --post ") + write(QStringLiteral("good.csv"), goodFile)), 0);
    // A description that would end the transaction line or start a comment.
    QString tricky = write(QStringLiteral("tricky.csv"), lines({header, "3,2004-06-30,,\"Rent; June\nsecond line\",41,0.0005,,",
                                                                "3,2004-06-30,,\"Rent; June\nsecond line\",41,0.0005,,",
                                                                "3,2004-06-30,,\"Rent; June\nsecond line\",12,,0.001,"}));
    // The two debits of 0.0005 on 41 balance the 0.001 credit on 12, so the ledger must keep all
    // four decimals.
    ASSERT_EQ(run(QStringLiteral("voucher import --company 1 --year 2004 ") + tricky), 0) << err.join(u'\n').toStdString();
    QString journal = place->dirPath(QStringLiteral("books.journal"));
    ASSERT_EQ(run(QStringLiteral("journal export --company 1 --year 2004 --format ledger --out ") + journal), 0);
    QString const text = read(journal);
    // Posted vouchers carry '*', credits are written negative, and each line remark follows "  ;
    // ".
    EXPECT_TRUE(text.contains(QStringLiteral("\n2004-03-01 * (1) قيد افتتاحي للصندوق\n    11  100.1234  ; دفعة نقدية\n    12  -40.000  ; bank, main\n")))
        << text.toStdString();
    // Voucher 3 is open, so it has no '*'. Its ';' becomes ',' and its line break a space, so the
    // description stays on one line and starts no comment.
    EXPECT_TRUE(text.contains(QStringLiteral("\n2004-06-30 (3) Rent, June second line\n    41  0.0005\n")));

    QString const hledger = QStandardPaths::findExecutable(QStringLiteral("hledger"));
    if (hledger.isEmpty())
        GTEST_SKIP() << "hledger is not installed";
    QProcess p;
    p.start(hledger, {QStringLiteral("-f"), journal, QStringLiteral("bal"), QStringLiteral("-O"), QStringLiteral("csv")});
    // The wait is capped at 60 seconds, after which the test fails rather than hanging.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QMap<QString, Money> hledgerTotals;
    // The first CSV record is hledger's header. Each following record holds an account in field 0
    // and its amount in field 1.
    for (auto const& rec : orbalt::import::parseCsv(QString::fromUtf8(p.readAllStandardOutput())).mid(1)) {
        auto amount = Money::parse(rec.fields.value(1));
        ASSERT_TRUE(amount) << rec.fields.join(u',').toStdString();
        hledgerTotals.insert(rec.fields.value(0), *amount);
    }
    ASSERT_TRUE(hledgerTotals.contains(QStringLiteral("total")));
    // The grand total of a balanced journal is zero. It is taken out of the map so only account
    // rows remain for the comparison below.
    EXPECT_EQ(hledgerTotals.take(QStringLiteral("total")), Money());

    QMap<QString, Money> period;
    auto tb = withStore([](orbalt::store::Store& st) {
        return orbalt::accounts::reports::computeTrialBalance(*st.openYear(1, QStringLiteral("2004")), {});
    });
    // Only accounts with a non-zero period net are kept. Account 41, for instance, comes to 250 −
    // 60.1234 + 0.0005 + 0.0005 = 189.8771.
    for (auto const& row : tb.rows)
        if (row.counts() && row.periodDebit != row.periodCredit)
            period.insert(row.accNo, row.periodDebit - row.periodCredit);
    EXPECT_EQ(hledgerTotals, period);
    // Accounts 11, 12 and 41 all have a non-zero net; the Masters are not among hledger's
    // accounts.
    EXPECT_EQ(period.size(), 3);
}

// Each voucher balances and stays within the amounts, but together they take May's sum of an
// account past the engine's range: the rows go in batches, so the refusal names the lines of
// the batch the engine refused, and nothing is written.
TEST_P(JournalCli, AMonthSumBeyondTheRangeRefusesTheImportWithTheLinesOfItsBatch)
{
    QString many = QString::fromLatin1(header) + u'\n';
    for (int v = 1; v <= 923; ++v)
        many += QStringLiteral("%1,2004-05-02,,,11,999999999999.9999,,\n%1,2004-05-02,,,41,,999999999999.9999,\n").arg(v + 10);
    QString const path = write(QStringLiteral("months.csv"), many);
    EXPECT_EQ(run(QStringLiteral("voucher import --company 1 --year 2004 ") + path), 2);
    ASSERT_EQ(err.size(), 1);
    static const QRegularExpression shape(QStringLiteral("^.*: line (\\d+): Amount out of range.* \\(lines (\\d+) to (\\d+), written together\\); "
                                                         "nothing was imported$"));
    auto const m = shape.match(err[0]);
    ASSERT_TRUE(m.hasMatch()) << err[0].toStdString();
    // The refusal names the first line of the refused batch, and that batch runs to the end of the
    // file.
    EXPECT_EQ(m.captured(1), m.captured(2));
    EXPECT_LT(m.captured(2).toInt(), 1846) << "the 923rd voucher's debit, on line 1846, is in the batch";
    EXPECT_EQ(m.captured(3).toInt(), 1847);
    EXPECT_EQ(counts(), std::pair(0, 0));
}

TEST_P(JournalCli, AnImportStoppedMidwayWritesNothing)
{
    QString const file = write(QStringLiteral("good.csv"), goodFile);
    // CancelAt(1) asks the import to stop once the first of goodFile's two vouchers is done.
    stopper = std::make_unique<orbalt::test::CancelAt>(1);   // after the first of two vouchers
    EXPECT_EQ(run(QStringLiteral("voucher import --company 1 --year 2004 --post ") + file), 2);
    EXPECT_EQ(err, QStringList{file + QStringLiteral(": stopped; nothing was imported")});
    // The import reported one total, 2, the number of vouchers it was about to write.
    EXPECT_EQ(stopper->totals, std::vector<qint64>{2});
    EXPECT_EQ(counts(), std::pair(0, 0));

    stopper.reset();
    // Once the stopper is removed, the same file imports fully. The stopped run left no voucher
    // number or line behind to clash with.
    ASSERT_EQ(run(QStringLiteral("voucher import --company 1 --year 2004 --post ") + file), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(counts(), std::pair(2, 5));
}

// Each test runs once per engine that orbalt::test::engines() yields, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, JournalCli, orbalt::test::engines(), orbalt::test::engineName);
