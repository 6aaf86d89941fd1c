// `orbalt report stock-item-card|stock-store-card|stock-transfers|stock-vendor-card|stock-orders|
// stock-invoice` on the demo books: CSV exactly, PDF read back in both languages, the workbook
// reopened, and refusals. The demo's purchase and purchase return name their vendors, and its
// sale is invoiced here on a later date than its transaction date.
#include "Admin.h"

#include "QtPrinters.h"

#include "db/Database.h"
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

// SetUp runs `init` and `demo`, then opens the current year as the owner. In that year it moves
// the ship date of Sales order 1 to March 20, so the invoice date differs from the March 5
// transaction date.
struct StockCardCli : ::testing::Test {
    QTemporaryDir tmp;
    QStringList out, err;
    QString year = QString::number(QDate::currentDate().year());

    void SetUp() override
    {
        qputenv("ORBALT_CONFIG_DIR", tmp.filePath(QStringLiteral("config")).toLocal8Bit());
        qunsetenv("ORBALT_DATA_ROOT");
        ASSERT_EQ(run({"init"}), 0);
        qputenv("ORBALT_PASSWORD", "7593");
        ASSERT_EQ(run({"demo"}), 0) << err.join(u'\n').toStdString();
        store::Settings settings(tmp.filePath(QStringLiteral("Data")));
        db::Session session;
        session.addPassword(QStringLiteral("7593"));
        store::Store st(settings, session);
        auto db = st.openYear(1, year);
        // Table and column names go through the database's own quoting, so the UPDATE runs on
        // whichever engine holds the books.
        QString const orders = db->quote(u"Orders");
        // Changes one field of order number 1 of the given kind. The value and the kind are bound
        // as parameters, and the value is first converted with the dialect's `toDb`.
        auto set = [&](char const* field, QVariant value, char const* kind) {
            db->exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = 1 AND %4 = ?")
                         .arg(orders, db->quote(QString::fromLatin1(field)), db->quote(u"OrderNo"), db->quote(u"Kind")),
                     {value, QString::fromLatin1(kind)});
        };
        set("ShipDate", db->dialect().toDb(db::FieldType::Date, QDate(year.toInt(), 3, 20)), "Sales");
    }

    // The words of a command line; "%1" stands for the demo year.
    int run(QStringList words)
    {
        out.clear();
        err.clear();
        admin::Io io{[this](QString const& l) { out << l; }, [this](QString const& l) { err << l; },
                     [](QString const&) { return QString(); }, [] { return QString(); }};
        // The year is substituted word by word rather than in one joined line. A word that holds a
        // space therefore still reaches the program as a single argument.
        for (QString& w : words)
            if (w.contains(QStringLiteral("%1")))
                w = w.arg(year);
        return admin::run(QStringList{QStringLiteral("--data-root"), tmp.filePath(QStringLiteral("Data"))} + words, io);
    }
    // The company and year options are appended after the report's own words. The "%1" left here
    // is later replaced by `run`.
    QStringList report(QStringList words) { return QStringList{"report"} + words + QStringList{"--company", "1", "--year", "%1"}; }
    // Same text extraction as the report tests: NFKC folding plus removal of directional control
    // characters, so Arabic and mixed text compare as plain strings.
    QString pdfText(QString const& path)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        p.waitForFinished();
        QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        return text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
    }
};

TEST_F(StockCardCli, CsvOfEachDocumentAndCard)
{
    struct Case {
        QStringList words;
        QStringList expected;   // the whole output
    };
    // Item card: starting from 44, the Damaged line takes one out (Current 43), and the Sales
    // Return brings one back (44).
    Case const cases[] = {
        // Before the period: the sale of 6 (50 − 6 = 44 to start from).
        {{"stock-item-card", "--from-no", "P100", "--to-no", "P100", "--from-date", "%1-03-06"},
         {"PartNo,Description,SOH,SIQ,PeriodOnHand,OrderNo,Kind,EntryPrice,StoreN,TrDate,IN,OUT,Current,ShipDate,JN",
          "P100,Steel Hammer,44,50,44,1,Damaged,0.000,2,%1-03-07,0,1,43,,",
          "P100,Steel Hammer,44,50,44,1,Sales Return,4.500,1,%1-03-09,1,0,44,,"}},
        {{"stock-item-card", "--kind", "Sales", "--invoice", "with"},
         {"PartNo,Description,SOH,SIQ,PeriodOnHand,OrderNo,Kind,EntryPrice,StoreN,TrDate,IN,OUT,Current,ShipDate,JN",
          "P100,Steel Hammer,44,50,50,1,Sales,7.250,1,%1-03-05,0,6,44,%1-03-20,",
          "P200,Paint Brush,170,120,120,,,,,,,,,,",   // an item with lines of other kinds only: its heading
          "P300,Wall Paint 4L,33,25,25,1,Sales,15.000,1,%1-03-05,0,2,23,%1-03-20,",
          "P400,Screws Box,55,60,60,,,,,,,,,,"}},
        {{"stock-store-card", "--from-no", "2", "--to-no", "2"},
         {"Store_No,Store_Name,PartNo,OrderNo,Kind,EntryPrice,StoreN,TrDate,IN,OUT,Current,ShipDate,JN",
          "2,Showroom,P100,1,Damaged,0.000,2,%1-03-07,0,1,-1,,",
          "2,Showroom,P400,1,Purchase Return,3.500,2,%1-03-10,0,5,-6,,"}},
        {{"stock-transfers"},
         {"PartNo,Description,OrderNo,StoreN,FromStoreName,StoreN2,ToStoreName,TrDate,Qty",
          "P200,Paint Brush,1,1,Main Store,2,Showroom,%1-03-06,20"}},
        // Vendor numbers compare as text: "V1" is beyond the default "999999999".
        {{"stock-vendor-card"}, {"VendorNo,VendorName,Country,SaleDate,OrderNo,Kind,PO,Terms,ItemsTotal,AmountPaid"}},
        {{"stock-vendor-card", "--from-no", "V", "--to-no", "W"},
         {"VendorNo,VendorName,Country,SaleDate,OrderNo,Kind,PO,Terms,ItemsTotal,AmountPaid",
          "V1,Gulf Supplies,,%1-03-02,1,Purchase,,Cash,157.500,50.000",
          "TOTAL,V1,,,,,,,157.500,",
          "V2,Cedar Tools,,%1-03-10,1,Purchase Return,,Cash,17.500,17.500",
          "TOTAL,V2,,,,,,,17.500,"}},
        {{"stock-orders", "--kind", "Sales Return"},
         {"OrderNo,Kind,SaleDate,ShipDate,JobNo,ItemsTotal,Discount,Tot,AmountPaid,Serial,PartNo,ItemName,UnitKind,StoreN,Qty,"
          "EntryPrice,LineDiscount,ExtPrice,Remarks",
          "1,Sales Return,%1-03-09,,,4.500,0.000,4.500,4.500,1,P100,Steel Hammer,,1,1,4.500,0,4.500,",
          "TOTAL,1,Sales Return,,,,,,,,,,,,1,,,,"}},
        // Invoiced fifteen days after its date, the sale is still found.
        {{"stock-invoice", "--order", "1"},
         {"OrderNo,Kind,SaleDate,ShipDate,JobNo,ItemsTotal,Discount,Tot,AmountPaid,Serial,PartNo,ItemName,UnitKind,StoreN,Qty,"
          "EntryPrice,LineDiscount,ExtPrice,Remarks",
          "1,Sales,%1-03-05,%1-03-20,,73.500,1.500,72.000,60.000,1,P100,Steel Hammer,,1,6,7.250,0,43.500,",
          "1,Sales,%1-03-05,%1-03-20,,73.500,1.500,72.000,60.000,2,P300,Wall Paint 4L,,1,2,15.000,0,30.000,",
          "TOTAL,1,Sales,,,,,,,,,,,,8,,,,"}},
    };
    // Every case renders as CSV and must match the whole output, line for line, after the year is
    // filled in.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.words.join(u' ').toStdString());
        ASSERT_EQ(run(report(c.words) + QStringList{"--format", "csv"}), 0) << err.join(u'\n').toStdString();
        QStringList expected;
        for (QString const& l : c.expected)
            expected << (l.contains(QStringLiteral("%1")) ? l.arg(year) : l);
        // Output lines are joined and split again, so a single output line holding several CSV
        // rows compares row by row. Empty output compares as an empty list.
        EXPECT_EQ(out.isEmpty() ? QStringList() : out.join(u'\n').split(u'\n'), expected);
    }
}

TEST_F(StockCardCli, PdfInBothLanguagesAndTheWorkbook)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    struct Case {
        QStringList words;
        char const* lang;
        int pages;
        QList<char const*> texts;
    };
    Case const cases[] = {
        {{"stock-item-card"}, "en", 4, {"Periodec OnHand", "Steel Hammer", "Sales Return", "Orbalt Demo Trading"}},
        {{"stock-item-card"}, "ar", 4, {"مرتجع مبيعات", "تالف", "Steel Hammer"}},
        {{"stock-invoice", "--order", "1"}, "en", 1, {"Invoice", "Total QTY= 8", "Issued By :", "Recieved By :", "20/03/"}},
        {{"stock-invoice", "--order", "1"}, "ar", 1, {"المنشئ", "المستلم", "Wall Paint 4L"}},
        {{"stock-vendor-card", "--from-no", "V", "--to-no", "W"}, "en", 2, {"Vendor Card", "Gulf Supplies", "KD 157.500", "Cedar Tools"}},
        {{"stock-orders", "--kind", "Damaged"}, "ar", 1, {"تكلفة الوحدة", "broken handle"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.words.join(u' ').toStdString() + " " + c.lang);
        QString pdf = tmp.filePath(QStringLiteral("card.pdf"));
        ASSERT_EQ(run(report(c.words) + QStringList{"--lang", c.lang, "--out", pdf}), 0) << err.join(u'\n').toStdString();
        // The page count decides between "page" and "pages"; a single-page report must use the
        // singular.
        EXPECT_EQ(out, QStringList{QStringLiteral("Wrote %1 %2 to %3").arg(c.pages).arg(c.pages == 1 ? "page" : "pages", pdf)});
        QString const text = pdfText(pdf);
        for (char const* s : c.texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    }

    QString book = tmp.filePath(QStringLiteral("cards.xlsx"));
    ASSERT_EQ(run(report({"stock-store-card", "--format", "xlsx", "--out", book})), 0) << err.join(u'\n').toStdString();
    // Eight data rows are exported; the sheet counts nine rows because the header is row 0.
    EXPECT_EQ(out, QStringList{QStringLiteral("Exported 8 rows to %1").arg(book)});
    auto sheets = report::readXlsx(book);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].rowCount(), 9);
    // Column 10 is Current, counting from 0 in the store card's CSV header order.
    EXPECT_EQ(sheets[0].cell(0, 10)->text, QStringLiteral("Current"));
    EXPECT_DOUBLE_EQ(sheets[0].cell(1, 10)->number, -6);
    // The last data row belongs to the Showroom store, which the CSV case above shows with store
    // number 2.
    EXPECT_EQ(sheets[0].cell(8, 1)->text, QStringLiteral("Showroom"));

    // Nothing selected: no file.
    QString none = tmp.filePath(QStringLiteral("none.pdf"));
    // Nothing is dated from June 1 onward, so the command succeeds without creating the file.
    ASSERT_EQ(run(report({"stock-orders", "--from-date", "%1-06-01", "--out", none})), 0);
    EXPECT_FALSE(QFile::exists(none));
}

// Each refusal exits with 2, writes one error line and prints nothing to standard output.
TEST_F(StockCardCli, BadChoicesAreRefusedOnOneLine)
{
    struct Case {
        QStringList words;
        char const* message;   // part of the error line; empty: the parser's own
    };
    Case const cases[] = {
        {{"stock-item-card", "--from-date", "%1-03-02", "--to-date", "%1-03-01"}, "\"TO\" date cannot be less than \"FROM\" date"},
        {{"stock-vendor-card", "--to-date", "%1-02-30"}, "--to-date"},
        {{"stock-item-card", "--kind", "Stores"}, ""},
        {{"stock-item-card", "--invoice", "maybe"}, ""},
        {{"stock-store-card", "--from-no", "north"}, "is not a store number"},
        {{"stock-orders", "--to-no", "9x"}, ""},
        {{"stock-invoice", "--order", "99"}, "there is no Sales transaction 99"},
        {{"stock-invoice", "--order", "1", "--kind", "Purchase"}, ""},
        {{"stock-invoice"}, "--order"},
        {{"stock-transfers", "--format", "xlsx"}, "--out"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.words.join(u' ').toStdString());
        QStringList words = report(c.words);
        // CSV is added only when the case names no format. Otherwise the missing `--out` would be
        // the refusal instead of the option under test, as the last case shows for xlsx.
        if (!c.words.contains("--format"))
            words << "--format" << "csv";
        EXPECT_EQ(run(words), 2);
        ASSERT_EQ(err.size(), 1) << err.join(u'\n').toStdString();
        EXPECT_TRUE(err[0].contains(QString::fromUtf8(c.message))) << err[0].toStdString();
        EXPECT_TRUE(out.isEmpty());
    }
}

} // namespace
