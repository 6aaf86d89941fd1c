// `orbalt report accounts|cost-centres|companies|vouchers|receipts` on the demo books, with a
// few receipts and payments written beside them.
#include "Admin.h"

#include "QtPrinters.h"
#include "ReadOnlyUser.h"

#include "db/Database.h"
#include "db/Money.h"
#include "report/Xlsx.h"
#include "store/Store.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace orbalt;

// Each test gets a fresh temporary directory holding both the config and the Data root, with demo
// books plus three hand-written receipt/payment headers; `year` is the current calendar year,
// which the demo books and the inserted rows use and which every "%1" in a command line or
// expected row stands for.
struct ListingCli : ::testing::Test {
    QTemporaryDir tmp;
    QStringList out, err;
    QString year = QString::number(QDate::currentDate().year());

    void SetUp() override
    {
        // The config directory lives inside `tmp` and the data-root variable is cleared, so init
        // and demo touch only this test's directory and the `--data-root` that `run` passes is the
        // only data location in play.
        qputenv("ORBALT_CONFIG_DIR", tmp.filePath(QStringLiteral("config")).toLocal8Bit());
        qunsetenv("ORBALT_DATA_ROOT");
        // The password is exported only after init and before demo, and it stays set for every
        // later `run` in the test.
        ASSERT_EQ(run(QStringLiteral("init")), 0);
        qputenv("ORBALT_PASSWORD", "7593");
        ASSERT_EQ(run(QStringLiteral("demo")), 0) << err.join(u'\n').toStdString();
        // The rows are written straight after demo, so every listing in every test sees them.
        addReceipts();
    }

    // R1 Cash on 1101 with two lines, P1 "cash" (not Cash) and P2 Check, one line each.
    void addReceipts()
    {
        // Opens the demo year through the store with the same password and writes rows with plain
        // SQL rather than through the CLI.
        store::Settings settings(tmp.filePath(QStringLiteral("Data")));
        db::Session session;
        session.addPassword(QStringLiteral("7593"));
        store::Store st(settings, session);
        auto db = st.openYear(1, year);
        auto const& dl = db->dialect();
        // Quotes each column name the engine's way and joins them with ", ", so the same INSERT
        // text works on every dialect.
        auto q = [&](QStringList names) {
            for (auto& n : names)
                n = db->quote(n);
            return names.join(u", ");
        };
        // Headers and lines are tied by the pair Rec_No and IsRec. "True" marks a receipt and
        // "False" a payment, so receipt 1 and payment 1 can both use number 1.
        QString headers = QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?)")
                              .arg(db->quote(u"RecData"), q({"Rec_No", "IsRec", "Rec_Date", "Rec_Name", "Rec_Kind", "Rec_AccN"}));
        QString lines = QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?)")
                            .arg(db->quote(u"RecTrData"), q({"Rec_No", "IsRec", "RecTr_Count", "RecTr_Amount", "RecTr_AccNo"}));
        // Dates and amounts go through the dialect's `toDb`, so they are stored in the form the
        // engine expects; amounts are built as `db::Money`.
        auto date = [&](int month, int day) { return dl.toDb(db::FieldType::Date, QDate(year.toInt(), month, day)); };
        auto amount = [&](double v) { return dl.toDb(db::FieldType::Money, QVariant::fromValue(db::Money::fromDouble(v))); };
        // Receipt 1 has two lines on 1101 totalling 300 + 200 = 500. The receipts PDF later shows
        // that total as "KD 500.000".
        db->exec(headers, {1, "True", date(2, 5), "Rent refund", "Cash", "1101"});
        db->exec(lines, {1, "True", 1, amount(300), "41"});
        db->exec(lines, {1, "True", 2, amount(200), "31"});
        // The payment method is stored in lower case as "cash", so the `--payment-method Cash`
        // case below does not select this payment.
        db->exec(headers, {1, "False", date(2, 6), "Salary advance", "cash", "1101"});
        db->exec(lines, {1, "False", 3, amount(120), "42"});
        // Payment 2 is the only "Check" row, which the xlsx cell (4, 4) and the empty-selection
        // case both rely on.
        db->exec(headers, {2, "False", date(3, 1), "Bank charges", "Check", "1102"});
        db->exec(lines, {2, "False", 4, amount(15), "42"});
    }

    // Clears `out` and `err` on each call, so a check sees only the lines of the command it just
    // ran. The other two Io callbacks always answer with an empty string. The command is split on
    // single spaces with empty parts dropped, so no argument, including an output path, may
    // contain a space.
    int run(QString const& line)
    {
        out.clear();
        err.clear();
        admin::Io io{[this](QString const& l) { out << l; }, [this](QString const& l) { err << l; },
                     [](QString const&) { return QString(); }, [] { return QString(); }};
        QStringList args{QStringLiteral("--data-root"), tmp.filePath(QStringLiteral("Data"))};
        QString command = line.contains(QStringLiteral("%1")) ? line.arg(year) : line;
        return admin::run(args + command.split(u' ', Qt::SkipEmptyParts), io);
    }
    // Appends `--format csv` and expects status 0. The whole CSV arrives as one `out` line and is
    // split on newlines; if nothing was printed, the result is an empty list. For example, `report
    // companies` gives a header and one row, which is two items.
    QStringList csv(QString const& line)
    {
        EXPECT_EQ(run(line + QStringLiteral(" --format csv")), 0) << line.toStdString() << ": " << err.join(u'\n').toStdString();
        return out.isEmpty() ? QStringList() : out[0].split(u'\n');
    }
    // Runs pdftotext with output to stdout and applies NFKC, which folds Arabic presentation forms
    // back to their base letters. It then strips the bidi marks, embeddings and isolates, so plain
    // substring checks can match both Arabic and Latin text.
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

TEST_F(ListingCli, CsvOfEveryListing)
{
    // `expected` is the entire CSV output: the header first, then each row in order.
    struct Case {
        char const* line;
        QStringList expected;   // the whole output
    };
    // Listing the Payment type of vouchers yields only the header, because the demo books have no
    // such voucher. The Cash receipts case yields only receipt 1's two lines, since payment 1
    // stores "cash".
    Case const cases[] = {
        {"report companies --company 1", {"Comp_No,Comp_AName,Comp_Mang,Comp_Phone1,Comp_Fax", "1,Orbalt Demo Trading,,,"}},
        {"report cost-centres --company 1 --year %1", {"Cost_No,Cost_AName,Cost_Rem", "1,Head Office,"}},
        {"report vouchers --company 1 --year %1 --total --to-no 2",
         {"Gl_No,Gl_Date,Amount,Gl_Rem,Cost_AName,Gltr_KindD,Gl_Post",
          "1,%1-01-05,4200.000,\"Cash sales, first week\",Head Office,General,False",
          "2,%1-01-31,1500.000,January rent,Head Office,General,False"}},
        {"report vouchers --company 1 --year %1 --total --voucher-type Payment", {"Gl_No,Gl_Date,Amount,Gl_Rem,Cost_AName,Gltr_KindD,Gl_Post"}},
        {"report vouchers --company 1 --year %1 --from-date %1-02-01",
         {"Gl_No,Gl_Date,Gl_CostNo,Cost_AName,Gl_Post,GlTr_AccNo,Acc_AName,GlTr_D,GlTr_C,GlTr_Rem",
          "4,%1-02-03,1,Head Office,False,1102,National Bank,3000.000,0.000,Cash deposited at the bank",
          "4,%1-02-03,1,Head Office,False,1101,Main Cash Box,0.000,3000.000,Cash deposited at the bank",
          // The purchase and the sale the stock program posted: amount vouchers and the sale's cost.
          "5,%1-03-02,,,False,12,Stock,157.500,0.000,Goods Recieved Voucher No: 1 Date: 02/03/%1VlistNo: ",
          "5,%1-03-02,,,False,1101,Main Cash Box,0.000,50.000,Goods Recieved Voucher No: 1 Date: 02/03/%1VlistNo: ",
          "5,%1-03-02,,,False,22,Vendors,0.000,107.500,Goods Recieved Voucher No: 1 Date: 02/03/%1VlistNo: ",
          "6,%1-03-05,,,False,31,Sales,0.000,73.500,sales Inv No: 1 Date: 05/03/%1VlistNo: ",
          "6,%1-03-05,,,False,1101,Main Cash Box,60.000,0.000,sales Inv No: 1 Date: 05/03/%1VlistNo: ",
          "6,%1-03-05,,,False,44,Sales Discounts,1.500,0.000,sales Inv No: 1 Date: 05/03/%1VlistNo: ",
          "6,%1-03-05,,,False,13,Clients,12.000,0.000,sales Inv No: 1 Date: 05/03/%1VlistNo: ",
          "7,%1-03-05,,,False,12,Stock,0.000,46.500,sales Inv No: 1 Date: 05/03/%1VlistNo: ",
          "7,%1-03-05,,,False,43,Cost of Sales,46.500,0.000,sales Inv No: 1 Date: 05/03/%1VlistNo: "}},
        // The payment method is the stored text: "cash" is not Cash.
        {"report receipts --company 1 --year %1 --payment-method Cash",
         {"Rec_No,Type,Rec_Date,Rec_CostNo,Cost_AName,Rec_Post,Rec_Kind,Rec_AccN,AccName,Rec_Name,Rec_Rem,RecTr_AccNo,AccTrName,"
          "RecTr_Amount,RecTr_ChN,RecTr_CHB,RecTr_ChDate,RecTr_Des",
          "1,Reciept,%1-02-05,,,False,Cash,1101,Main Cash Box,Rent refund,,41,Rent,300.000,,,,",
          "1,Reciept,%1-02-05,,,False,Cash,1101,Main Cash Box,Rent refund,,31,Sales,200.000,,,,"}},
        {"report receipts --company 1 --year %1 --total --voucher-type Payment",
         {"Rec_No,Rec_Date,Type,RecTr_Amount,Rec_Kind,Rec_Name,Rec_Post,AccTrName",
          "1,%1-02-06,Payment,120.000,cash,Salary advance,False,Salaries", "2,%1-03-01,Payment,15.000,Check,Bank charges,False,Salaries"}},
    };
    // Fills "%1" in each expected line with the year, so dates such as "%1-02-05" match the rows
    // written for this year.
    for (auto const& c : cases) {
        QStringList expected;
        for (QString const& l : c.expected)
            expected << (l.contains(QStringLiteral("%1")) ? l.arg(year) : l);
        EXPECT_EQ(csv(QString::fromUtf8(c.line)), expected) << c.line;
    }

    // Accounts are checked by their header and two rows, not the whole list. For 1101, a debit
    // account, the ending balance is 15000 + 4260 − 3050 = 16210. The credit of 3050 is the 3000
    // from voucher 4 plus the 50 from voucher 5, so the 120 from payment 1 on 1101 is not counted.
    // For Capital, the Debit and Credit cells are empty and the ending balance equals the opening
    // 60000.
    QStringList accounts = csv(QStringLiteral("report accounts --company 1 --year %1"));
    EXPECT_EQ(accounts.first(), QStringLiteral("Acc_No,Acc_AName,Acc_Kind,Acc_Up_No,Acc_D_C,Acc_FBal,Debit,Credit,EndingBal"));
    EXPECT_TRUE(accounts.contains(QStringLiteral("1101,Main Cash Box,Branch,11,Debit,15000.000,4260.000,3050.000,16210.000")));
    EXPECT_TRUE(accounts.contains(QStringLiteral("21,Capital,Branch,2,Credit,60000.000,,,60000.000")));

    // A read-only password reads the listings too.
    qputenv("ORBALT_PASSWORD", orbalt::test::addReadOnlyUser(tmp.filePath(QStringLiteral("Data"))));
    EXPECT_EQ(csv(QStringLiteral("report cost-centres --company 1 --year %1")).size(), 2);
}

TEST_F(ListingCli, PdfAndSpreadsheetFiles)
{
    // The PDF checks need pdftotext, so the whole test is skipped when it cannot be found.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QString pdf = tmp.filePath(QStringLiteral("vouchers.pdf"));
    // Arabic layout: the text must hold the Arabic titles, the company name and 4200 printed with
    // a thousands separator.
    ASSERT_EQ(run(QStringLiteral("report vouchers --company 1 --year %1 --lang ar --out ") + pdf), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(out, QStringList{QStringLiteral("Wrote 7 pages to %1").arg(pdf)});
    QString text = pdfText(pdf);
    for (char const* s : {"قيود اليومية", "رقم القيد", "الاجمالي=", "Orbalt Demo Trading", "4,200.000", "Main Cash Box"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;

    // The same vouchers with `--continuous` take 2 pages instead of 7.
    ASSERT_EQ(run(QStringLiteral("report vouchers --company 1 --year %1 --continuous --out ") + pdf), 0);
    EXPECT_EQ(out, QStringList{QStringLiteral("Wrote 2 pages to %1").arg(pdf)});

    QString receipts = tmp.filePath(QStringLiteral("receipts.pdf"));
    ASSERT_EQ(run(QStringLiteral("report receipts --company 1 --year %1 --out ") + receipts), 0);
    EXPECT_EQ(out, QStringList{QStringLiteral("Wrote 3 pages to %1").arg(receipts)});
    text = pdfText(receipts);
    EXPECT_TRUE(text.contains(QStringLiteral("Reciept&Payment Voucher")));
    EXPECT_TRUE(text.contains(QStringLiteral("KD 500.000")));

    QString book = tmp.filePath(QStringLiteral("receipts.xlsx"));
    // The total receipts listing has one row per line: 300, 200, 120 and 15, which makes 4 rows.
    // The sheet therefore has 5 rows with the header, and its columns follow the CSV total order,
    // where 1 is Rec_Date, 3 is RecTr_Amount and 4 is Rec_Kind.
    ASSERT_EQ(run(QStringLiteral("report receipts --company 1 --year %1 --total --format xlsx --out ") + book), 0)
        << err.join(u'\n').toStdString();
    EXPECT_EQ(out, QStringList{QStringLiteral("Exported 4 rows to %1").arg(book)});
    auto sheets = report::readXlsx(book);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].rowCount(), 5);
    EXPECT_EQ(sheets[0].cell(0, 3)->text, QStringLiteral("RecTr_Amount"));
    EXPECT_DOUBLE_EQ(sheets[0].cell(1, 3)->number, 300);
    EXPECT_EQ(sheets[0].cell(4, 4)->text, QStringLiteral("Check"));
    // Dates are stored as spreadsheet serial numbers, counted in days from 1899-12-30; here that
    // is receipt 1's February 5.
    EXPECT_DOUBLE_EQ(sheets[0].cell(1, 1)->number, double(QDate(1899, 12, 30).daysTo(QDate(year.toInt(), 2, 5))));

    // Nothing in the selection: no file.
    QString none = tmp.filePath(QStringLiteral("none.pdf"));
    // Payment 2 is the only "Check" row, so no receipt matches. The command still ends with status
    // 0 and writes no file.
    ASSERT_EQ(run(QStringLiteral("report receipts --company 1 --year %1 --payment-method Check --voucher-type Reciept --out ") + none), 0);
    EXPECT_FALSE(QFile::exists(none));
}

// Every refusal must end with status 2 and exactly one error line.
TEST_F(ListingCli, BadChoicesAreRefused)
{
    struct Case {
        char const* line;
        char const* message;   // part of the error line; empty: the parser's own
    };
    Case const cases[] = {
        {"report vouchers --company 1 --year %1 --format csv --total --continuous", "--continuous"},
        {"report vouchers --company 1 --year %1 --format csv --voucher-type General", "--total"},
        {"report receipts --company 1 --year %1 --format csv --total --payment-method Cash", "--payment-method"},
        {"report receipts --company 1 --year %1 --format csv --payment-method cash", ""},
        {"report receipts --company 1 --year %1 --format csv --from-date %1-03-02 --to-date %1-03-01", "later than"},
        {"report receipts --company 1 --year %1 --format csv --from-cost 2", "--to-cost"},
        {"report vouchers --company 1 --year %1 --format csv --to-no 2x", ""},
        {"report companies --company 7 --format csv", "no company 7"},
        {"report accounts --company 1 --year 1999 --format csv", "has no year"},
        {"report cost-centres --company 1 --format csv", ""},
        {"report accounts --company 1 --year %1 --format xlsx", "--out"},
    };
    for (auto const& c : cases) {
        // An empty `message` matches any error line, because `contains("")` is always true.
        EXPECT_EQ(run(QString::fromLatin1(c.line)), 2) << c.line;
        ASSERT_EQ(err.size(), 1) << c.line;
        EXPECT_TRUE(err[0].contains(QString::fromLatin1(c.message))) << err[0].toStdString();
    }
}
