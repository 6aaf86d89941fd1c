// `orbalt report …` driven as an administrator would, on the demo books.
#include "Admin.h"
#include "CancelAt.h"

#include "QtPrinters.h"
#include "ReadOnlyUser.h"

#include "report/Xlsx.h"
#include "store/Store.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary directory holding both the config directory and the data root.
// `init` and `demo` run there, so every test starts from freshly built demo books.
struct ReportCli : ::testing::Test {
    QTemporaryDir tmp;
    QStringList out, err;
    // While set, `run` hands this object to the command as its progress sink. The tests expect it
    // to record each step it is shown and to stop the work at the step number it was built with.
    std::unique_ptr<orbalt::test::CancelAt> stopper;   // a person who stops long work
    QString year = QString::number(QDate::currentDate().year());

    void SetUp() override
    {
        // Pointing the config directory inside the temporary directory and clearing
        // ORBALT_DATA_ROOT leaves `--data-root` as the only source of the books' location.
        qputenv("ORBALT_CONFIG_DIR", tmp.filePath(QStringLiteral("config")).toLocal8Bit());
        qunsetenv("ORBALT_DATA_ROOT");
        // `init` runs before ORBALT_PASSWORD is set. `demo` and every later command read the owner
        // password 7593 from it.
        ASSERT_EQ(run(QStringLiteral("init")), 0);
        qputenv("ORBALT_PASSWORD", "7593");
        ASSERT_EQ(run(QStringLiteral("demo")), 0) << err.join(u'\n').toStdString();
    }

    int run(QString const& line)
    {
        out.clear();
        err.clear();
        // Output and error lines are collected for the assertions. The two remaining callbacks
        // answer every question with an empty string, so no command waits for input.
        orbalt::admin::Io io{[this](QString const& l) { out << l; }, [this](QString const& l) { err << l; },
                             [](QString const&) { return QString(); }, [] { return QString(); }};
        if (stopper)
            io.progress = [this]() -> orbalt::db::Progress& { return *stopper; };
        QStringList args{QStringLiteral("--data-root"), tmp.filePath(QStringLiteral("Data"))};
        // "%1" stands for the current year; "--year %1" becomes that year's number. Lines without
        // it pass unchanged, since `arg` on a string with no placeholder only warns.
        QString command = line.contains(QStringLiteral("%1")) ? line.arg(year) : line;
        // SkipEmptyParts keeps a doubled space from becoming an empty argument.
        return orbalt::admin::run(args + command.split(u' ', Qt::SkipEmptyParts), io);
    }

    // pdftotext writes the text to standard output. NFKC folds presentation forms, such as shaped
    // Arabic letters, back to plain characters. The regex then strips the direction marks,
    // embeddings, overrides and isolates that can appear around right-to-left text, so plain
    // strings match.
    QString pdfText(QString const& path)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        p.waitForFinished();
        QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        return text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
    }
};

} // namespace

TEST_F(ReportCli, TrialBalanceCsvOfTheDemoBooks)
{
    // The whole CSV arrives as a single output line, which is split below.
    ASSERT_EQ(run(QStringLiteral("report trial-balance --company 1 --year %1 --format csv")), 0) << err.join(u'\n').toStdString();
    ASSERT_EQ(out.size(), 1);
    QStringList lines = out[0].split(u'\n');
    EXPECT_EQ(lines.first(), QStringLiteral("Acc_No,Acc_AName,Acc_Kind,OpeningDebit,OpeningCredit,PeriodDebit,PeriodCredit,EndingDebit,EndingCredit,LastDate"));
    // The ending column follows from opening plus movement: 15000.000 + 4260.000 − 3050.000 =
    // 16210.000 on the debit side, with no credit.
    EXPECT_TRUE(lines.contains(QStringLiteral("1101,Main Cash Box,Branch,15000.000,0.000,4260.000,3050.000,16210.000,0.000,%1-03-05").arg(year)));
    // The books balance: each debit total equals its credit total.
    EXPECT_EQ(lines.last(), QStringLiteral("TOTAL,,,60000.000,60000.000,15777.500,15777.500,64381.000,64381.000"));

    // A read-only password reads reports too.
    qputenv("ORBALT_PASSWORD", orbalt::test::addReadOnlyUser(tmp.filePath(QStringLiteral("Data"))));
    // The accounts from 4 to 5 have no opening balance, so their period debit of 8348.000 is also
    // their ending debit.
    EXPECT_EQ(run(QStringLiteral("report trial-balance --company 1 --year %1 --format csv --from-acc 4 --to-acc 5")), 0)
        << err.join(u'\n').toStdString();
    EXPECT_TRUE(out[0].endsWith(QStringLiteral("TOTAL,,,0.000,0.000,8348.000,0.000,8348.000,0.000")));
}

TEST_F(ReportCli, PdfAndSpreadsheetFiles)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QString pdf = tmp.filePath(QStringLiteral("ledger.pdf"));
    // The command reports only one line, with the page count and the path.
    ASSERT_EQ(run(QStringLiteral("report ledger --company 1 --year %1 --lang ar --out ") + pdf), 0) << err.join(u'\n').toStdString();
    // One page per account with movements: five of them come from the posted stock transactions.
    EXPECT_EQ(out, QStringList{QStringLiteral("Wrote 10 pages to %1").arg(pdf)});
    QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("حساب الاستاذ")));
    EXPECT_TRUE(text.contains(QStringLiteral("16,200.000")));

    QString statement = tmp.filePath(QStringLiteral("statement.pdf"));
    ASSERT_EQ(run(QStringLiteral("report statement --company 1 --year %1 --from-acc 1101 --to-acc 1101 --voucher-type General --out ") + statement), 0);
    text = pdfText(statement);
    EXPECT_TRUE(text.contains(QStringLiteral("Statement of Account")));
    EXPECT_TRUE(text.contains(QStringLiteral("Orbalt Demo Trading")));

    // The path is given without an extension; the command adds ".xlsx", which is why the file is
    // read back under that name.
    QString book = tmp.filePath(QStringLiteral("tb"));
    ASSERT_EQ(run(QStringLiteral("report trial-balance --company 1 --year %1 --format xlsx --out ") + book), 0)
        << err.join(u'\n').toStdString();
    auto sheets = orbalt::report::readXlsx(book + QStringLiteral(".xlsx"));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].cell(7, 0)->text, QStringLiteral("1"));

    // An empty selection writes nothing.
    QString none = tmp.filePath(QStringLiteral("none.pdf"));
    // Accounts 7 to 8 select nothing. The command still succeeds, but no file may be created.
    ASSERT_EQ(run(QStringLiteral("report ledger --company 1 --year %1 --from-acc 7 --to-acc 8 --out ") + none), 0);
    EXPECT_FALSE(QFile::exists(none));
}

TEST_F(ReportCli, AStoppedPdfLeavesNoFileAndAnEarlierOneAsItWas)
{
    QString const pdf = tmp.filePath(QStringLiteral("ledger.pdf"));
    // The work is stopped at its fourth progress step, out of the ten pages the full ledger
    // writes.
    stopper = std::make_unique<orbalt::test::CancelAt>(4);   // of ten pages
    EXPECT_EQ(run(QStringLiteral("report ledger --company 1 --year %1 --out ") + pdf), 2);
    EXPECT_EQ(err, QStringList{QStringLiteral("stopped; %1 was not written").arg(pdf)});
    // The steps show progress was reported once per page, and that nothing ran past the stop.
    EXPECT_EQ(stopper->steps, (std::vector<qint64>{1, 2, 3, 4}));
    EXPECT_FALSE(QFile::exists(pdf));
    // The Hidden flag also catches any hidden partial file whose name starts with "ledger" beside
    // the target, so nothing half-written is left.
    EXPECT_TRUE(QDir(tmp.path()).entryList({QStringLiteral("ledger*")}, QDir::Files | QDir::Hidden).isEmpty());

    stopper.reset();
    // A one-account ledger serves as the earlier file whose bytes must survive the next, stopped
    // run.
    ASSERT_EQ(run(QStringLiteral("report ledger --company 1 --year %1 --from-acc 1101 --to-acc 1101 --out ") + pdf), 0);
    QFile before(pdf);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    QByteArray const bytes = before.readAll();
    // Stopping the full ledger at its second page must leave the previous PDF byte for byte as it
    // was.
    stopper = std::make_unique<orbalt::test::CancelAt>(2);
    EXPECT_EQ(run(QStringLiteral("report ledger --company 1 --year %1 --out ") + pdf), 2);
    QFile after(pdf);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
}

// Totals that run beyond the largest amount while the pages are laid out end the command with
// one line, and no file is left.
TEST_F(ReportCli, TotalsBeyondTheLargestAmountEndInOneLine)
{
    {
        // The owner writes rows directly into the year's tables. The enclosing scope releases the
        // store and the year's database before the command opens them.
        orbalt::db::Session owner;
        owner.addPassword(QStringLiteral("7593"));
        orbalt::store::Store st(orbalt::store::Settings(tmp.filePath(QStringLiteral("Data"))), owner);
        auto books = st.openYear(1, year);
        // 1000 lines of 999,999,999,999 on one account, half in April, half in May: each
        // month's sum fits, their total does not.
        for (int month : {4, 5}) {
            // The month is zero-padded to two digits, so month 4 gives "-04-01" after the year.
            QString const date = QStringLiteral("%1-%2-01").arg(year).arg(month, 2, 10, QChar(u'0'));
            // Each month gets its own voucher header, numbered 9004 and 9005.
            books->exec(QStringLiteral("INSERT INTO GlData (Gl_No, Gl_Date, Gl_Rem) VALUES (?, ?, 'Large')"), {9000 + month, date});
            // The recursive CTE yields i = 1…500, so GL_Count runs 4001–4500 in April and
            // 5001–5500 in May without collisions. The stored 9999999999990000 is the comment's
            // 999,999,999,999 times 10000.
            books->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                                       "INSERT INTO GlTrData (Gl_No, GL_Count, GlTr_AccNo, GlTr_D, Gltr_Date, GlTr_Rem) "
                                       "SELECT ?, ? + i, '1101', 9999999999990000, ?, 'Large' FROM n"),
                        {9000 + month, month * 1000, date});
        }
    }
    QString const pdf = tmp.filePath(QStringLiteral("large.pdf"));
    // The overflow must be reported the same way whichever language lays out the pages.
    for (QString const& lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        EXPECT_EQ(run(QStringLiteral("report ledger --company 1 --year %1 --from-acc 1101 --to-acc 1101 --lang ") + lang
                      + QStringLiteral(" --out ") + pdf),
                  2);
        EXPECT_EQ(err, QStringList{QStringLiteral("Amount out of range")}) << lang.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

// Every refusal exits with 2 and a single error line. An empty message matches any line, because
// `contains` of an empty string is always true.
TEST_F(ReportCli, BadChoicesAreRefused)
{
    struct Case {
        char const* line;
        char const* message;   // part of the error line; empty: the parser's own
    };
    Case const cases[] = {
        {"report trial-balance --company 1 --year %1 --format csv --from-date 2004-13-01", "not a date"},
        {"report trial-balance --company 1 --year %1 --format csv --from-date 2004-05-01 --to-date 2004-04-30", "later than"},
        {"report ledger --company 1 --year %1 --format csv --from-cost 1", "--to-cost"},
        {"report trial-balance --company 1 --year 1999 --format csv", "has no year"},
        {"report ledger --company 1 --year %1 --format xlsx --out x", ""},
        {"report ledger --company 1 --year %1 --voucher-type Receipt --format csv", ""},
        {"report trial-balance --company 1 --year %1", "--out"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(run(QString::fromLatin1(c.line)), 2) << c.line;
        ASSERT_EQ(err.size(), 1) << c.line;
        EXPECT_TRUE(err[0].contains(QString::fromLatin1(c.message))) << err[0].toStdString();
    }
}
