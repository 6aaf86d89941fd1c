// `orbalt report profit-loss|trading|balance-sheet` on the demo books, with sales as a trading
// account, two balance-sheet groups and a retained-earnings month.
#include "Admin.h"

#include "QtPrinters.h"

#include "db/Database.h"
#include "db/Money.h"
#include "report/Xlsx.h"
#include "store/Settings.h"
#include "store/Store.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// In-process fixture: each test gets a fresh temporary directory with `config` and `Data`, a demo
// company 1 and the extra classification from `classify`.
struct FinancialCli : ::testing::Test {
    // Deleted with the fixture, so no test sees another test's books.
    QTemporaryDir tmp;
    QStringList out, err;
    QString year = QString::number(QDate::currentDate().year());

    void SetUp() override
    {
        // Unsetting `ORBALT_DATA_ROOT` leaves `--data-root` in `run` as the only thing that
        // chooses the root.
        qputenv("ORBALT_CONFIG_DIR", tmp.filePath(QStringLiteral("config")).toLocal8Bit());
        qunsetenv("ORBALT_DATA_ROOT");
        ASSERT_EQ(run(QStringLiteral("init")), 0);
        // `demo` and every later command run with this password set; `init` runs before it is set.
        qputenv("ORBALT_PASSWORD", "7593");
        ASSERT_EQ(run(QStringLiteral("demo")), 0) << err.join(u'\n').toStdString();
        // Must run after `demo`, since it updates rows of the demo year that `demo` made.
        classify();
    }

    // Writes straight into the demo year's database. It marks account 31 as "TAccount" (trading),
    // adds two balance-sheet groups holding 1101, 1102 and 21 in that order, and adds a WorkP row
    // of 75 on account 21. The reports later show these choices.
    void classify()
    {
        using namespace orbalt;
        store::Settings settings(tmp.filePath(QStringLiteral("Data")));
        db::Session session;
        session.addPassword(QStringLiteral("7593"));
        store::Store st(settings, session);
        auto db = st.openYear(1, year);
        // Identifiers are quoted by the open database, so the same SQL text runs on whichever
        // engine `Store` opened.
        auto q = [&db](QStringView n) { return db->quote(n); };
        auto set = [&](char const* acc, char const* field, QVariant value) {
            // Both the value and the account number are bound as parameters, so the value keeps
            // its own type.
            db->exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(q(u"AccData"), q(QString::fromLatin1(field)), q(u"Acc_No")),
                     {value, QString::fromLatin1(acc)});
        };
        set("31", "Acc_Bs", QStringLiteral("TAccount"));
        for (auto [no, name] : {std::pair{1, "Cash and Banks"}, {2, "Equity"}})
            db->exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(q(u"BSGroup"), q(u"GroupNo"), q(u"GroupName")),
                     {no, QString::fromLatin1(name)});
        // The group and the order within the group that an account is given.
        struct Place { char const* no; int group, order; };
        for (Place p : {Place{"1101", 1, 1}, {"1102", 1, 2}, {"21", 2, 1}}) {
            set(p.no, "BSGroup", p.group);
            set(p.no, "BSOrder", p.order);
        }
        // The 75 is converted by the dialect into that engine's stored money form; the balance
        // sheet shows it as the RETAINED 75.000.
        db->exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)").arg(q(u"WorkP"), q(u"WPN"), q(u"AccN"), q(u"Profit")),
                 {12, QStringLiteral("21"), db->dialect().toDb(db::FieldType::Money, QVariant::fromValue(db::Money::fromDouble(75)))});
    }

    int run(QString const& line)
    {
        out.clear();
        err.clear();
        // Output lines are collected into `out` and `err`; the two other callbacks return empty
        // strings.
        orbalt::admin::Io io{[this](QString const& l) { out << l; }, [this](QString const& l) { err << l; },
                             [](QString const&) { return QString(); }, [] { return QString(); }};
        QStringList args{QStringLiteral("--data-root"), tmp.filePath(QStringLiteral("Data"))};
        // `arg` fills only the lowest placeholder, so each line may hold `%1` once, for the year;
        // lines without it are passed unchanged.
        QString command = line.contains(QStringLiteral("%1")) ? line.arg(year) : line;
        return orbalt::admin::run(args + command.split(u' ', Qt::SkipEmptyParts), io);
    }

    QStringList csv(QString const& line)
    {
        EXPECT_EQ(run(line), 0) << err.join(u'\n').toStdString();
        // The CSV arrives as one output line holding every row, so it is split into rows; nothing
        // said gives an empty list.
        return out.isEmpty() ? QStringList() : out[0].split(u'\n');
    }

    // Text of a PDF as `pdftotext` prints it to stdout.
    QString pdfText(QString const& path)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        p.waitForFinished();
        // NFKC turns Arabic presentation forms into plain letters, so the text compares with the
        // strings of the cases.
        QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        // Removes the left-to-right and right-to-left marks, embeddings, overrides and isolates
        // that can sit between words of mixed-direction text.
        return text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
    }
};

} // namespace

TEST_F(FinancialCli, CsvOfEachStatement)
{
    QStringList pl = csv(QStringLiteral("report profit-loss --company 1 --year %1 --format csv"));
    // TOTAL's 8348 is the four expense branches 1500 + 6800 + 46.5 + 1.5; no revenue is in it.
    // RESULT and PERIOD are therefore -8348.
    EXPECT_EQ(pl, QStringList({"Acc_No,Acc_AName,Acc_Kind,OpeningDebit,OpeningCredit,PeriodDebit,PeriodCredit,EndingDebit,EndingCredit",
                               "3,Revenue,Master,0.000,0.000,0.000,4273.500,0.000,4273.500",
                               "4,Expenses,Master,0.000,0.000,8348.000,0.000,8348.000,0.000",
                               "41,Rent,Branch,0.000,0.000,1500.000,0.000,1500.000,0.000",
                               "42,Salaries,Branch,0.000,0.000,6800.000,0.000,6800.000,0.000",
                               "43,Cost of Sales,Branch,0.000,0.000,46.500,0.000,46.500,0.000",
                               "44,Sales Discounts,Branch,0.000,0.000,1.500,0.000,1.500,0.000",
                               "TOTAL,,,0.000,0.000,8348.000,0.000,8348.000,0.000", "RESULT,,,-8348.000", "PERIOD,,,-8348.000"}));
    QStringList trading = csv(QStringLiteral("report trading --company 1 --year %1 --format csv"));
    // `mid(1)` skips the header; only the account that `classify` marked as trading is listed.
    EXPECT_EQ(trading.mid(1), QStringList({"31,Sales,Branch,0.000,0.000,0.000,4273.500,0.000,4273.500",
                                           "TOTAL,,,0.000,0.000,0.000,4273.500,0.000,4273.500", "RESULT,,,4273.500",
                                           "PERIOD,,,4273.500"}));
    // With the trading result, as "Disable TAccounts" cleared after a trading run.
    EXPECT_EQ(csv(QStringLiteral("report profit-loss --company 1 --year %1 --format csv --include-trading")).at(8),
              QStringLiteral("RESULT,,,-4074.500"));

    // The retained-earnings account (WorkP's last row: no month over two years) shows the result.
    QStringList bs = csv(QStringLiteral("report balance-sheet --company 1 --year %1 --format csv --include-trading"));
    // Cash and Banks subtotal: 16210 + 39700 = 55910. With the trading result included, account 21
    // carries the -4074.5, and the RETAINED line names WorkP's account 21 and its 75.
    EXPECT_EQ(bs, QStringList({"Line,BSGroup,GroupName,BSOrder,Acc_No,Acc_AName,EndingDebit,EndingCredit,Net",
                               "ACCOUNT,1,Cash and Banks,1,1101,Main Cash Box,16210.000,0.000,",
                               "ACCOUNT,1,Cash and Banks,2,1102,National Bank,39700.000,0.000,",
                               "SUBTOTAL,,Cash and Banks,,,,55910.000,0.000,55910.000",
                               "ACCOUNT,2,Equity,1,21,Profit & Loss,0.000,-4074.500,",
                               "SUBTOTAL,,Equity,,,,0.000,-4074.500,4074.500", "TOTAL,,,,,,55910.000,-4074.500,-59984.500",
                               "RETAINED,,,,21,,,,75.000"}));
    // At year end, account 21 shows as Capital with 60000 credit, and the TOTAL net is 60000 -
    // 55910 = 4090.
    QStringList eoy = csv(QStringLiteral("report balance-sheet --company 1 --year %1 --format csv --end-of-year"));
    EXPECT_EQ(eoy.at(4), QStringLiteral("ACCOUNT,2,Equity,1,21,Capital,0.000,60000.000,"));
    EXPECT_EQ(eoy.at(6), QStringLiteral("TOTAL,,,,,,55910.000,60000.000,4090.000"));
}

TEST_F(FinancialCli, PdfInBothLanguagesAndSpreadsheets)
{
    // The PDF checks depend on an outside tool, so the test is skipped rather than failed without
    // it.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    struct Case {
        char const* report;
        char const* lang;
        QStringList texts;
    };
    // Each report and language with strings its extracted text must contain.
    Case const cases[] = {
        {"profit-loss", "en", {"Profit and Loss", "Monthly Profit&Loss", "Orbalt Demo Trading", "-8,348.000"}},
        {"profit-loss", "ar", {"اللارباح و الخسائر", "أرباح وخسائر شهرية", "السنة الحالية", "-8,348.000"}},
        {"trading", "en", {"TAccounts", "Monthly Trade", "4,273.500"}},
        {"balance-sheet", "en", {"Balance Sheet", "SubTotal =", "Cash and Banks", "Retained Earnings", "55,910.000"}},
        {"balance-sheet", "ar", {"الميزانية عمومية", "الأرباح المدورة", "الارباح و الخسائر", "55,910.000"}},
    };
    for (auto const& c : cases) {
        QString pdf = tmp.filePath(QStringLiteral("%1-%2.pdf").arg(QLatin1String(c.report), QLatin1String(c.lang)));
        ASSERT_EQ(run(QStringLiteral("report %1 --company 1 --year %2 --lang %3 --out %4")
                          .arg(QLatin1String(c.report), year, QLatin1String(c.lang), pdf)),
                  0)
            << err.join(u'\n').toStdString();
        // Exactly one output line, for a one-page report.
        EXPECT_EQ(out, QStringList{QStringLiteral("Wrote 1 page to %1").arg(pdf)});
        QString text = pdfText(pdf);
        for (auto const& t : c.texts)
            EXPECT_TRUE(text.contains(t)) << c.report << " " << c.lang << ": " << t.toStdString();
    }

    // Given without an extension: the program adds ".xlsx", as its own output line shows.
    QString book = tmp.filePath(QStringLiteral("pl"));
    ASSERT_EQ(run(QStringLiteral("report profit-loss --company 1 --year %1 --format xlsx --out ") + book), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(out, QStringList{QStringLiteral("Exported 6 accounts to %1.xlsx").arg(book)});
    auto sheets = orbalt::report::readXlsx(book + QStringLiteral(".xlsx"));
    ASSERT_EQ(sheets.size(), 1u);
    // Title on the second row; the Salaries row is at index 10, with its amount in column 6.
    EXPECT_EQ(sheets[0].cell(1, 0)->text, QStringLiteral("Profit & Loss"));
    EXPECT_EQ(sheets[0].cell(10, 1)->text, QStringLiteral("Salaries"));
    EXPECT_DOUBLE_EQ(sheets[0].cell(10, 6)->number, 6800);

    // The balance sheet added to the same workbook, on a sheet of its own from row 3.
    ASSERT_EQ(run(QStringLiteral("report balance-sheet --company 1 --year %1 --format xlsx --add-to-existing --sheet BS --row 3 --out ") +
                  book + QStringLiteral(".xlsx")),
              0)
        << err.join(u'\n').toStdString();
    sheets = orbalt::report::readXlsx(book + QStringLiteral(".xlsx"));
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[1].name, QStringLiteral("BS"));
    // `--row 3` counts from one, so the first account row of the balance sheet is at index 2.
    EXPECT_EQ(sheets[1].cell(2, 1)->text, QStringLiteral("1101"));
    EXPECT_DOUBLE_EQ(sheets[1].cell(4, 2)->number, 55910);   // the group's sum line
}

// Each bad option exits with code 2 and says exactly one error line.
TEST_F(FinancialCli, BadChoicesAreRefused)
{
    struct Case {
        char const* line;
        // An empty message matches any line, so those cases check only the exit code and the line
        // count.
        char const* message;   // part of the error line; empty: the parser's own
    };
    // In order: an end date before the start date, February 30, `--to-cost` without `--from-cost`,
    // xlsx without `--out`, `--include-trading` on the trading report, an unknown format, and a
    // year the company lacks.
    Case const cases[] = {
        {"report profit-loss --company 1 --year %1 --format csv --from-date 2004-05-01 --to-date 2004-04-30", "later than"},
        {"report balance-sheet --company 1 --year %1 --format csv --to-date 2004-02-30", "not a date"},
        {"report trading --company 1 --year %1 --format csv --to-cost 3", "--from-cost"},
        {"report balance-sheet --company 1 --year %1 --format xlsx", "--out"},
        {"report trading --company 1 --year %1 --format csv --include-trading", ""},
        {"report profit-loss --company 1 --year %1 --format xls --out x", ""},
        {"report balance-sheet --company 1 --year 1999 --format csv", "has no year"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(run(QString::fromLatin1(c.line)), 2) << c.line;
        ASSERT_EQ(err.size(), 1) << c.line;
        EXPECT_TRUE(err[0].contains(QString::fromLatin1(c.message))) << err[0].toStdString();
    }
}
