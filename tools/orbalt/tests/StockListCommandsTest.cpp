// `orbalt report stock-…` for the stock lists and totals on small books: CSV exactly, PDF
// read back in both languages, a workbook reopened, and refused choices.
#include "Admin.h"

#include "report/Xlsx.h"
#include "store/Store.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace orbalt;

// Each test gets a fresh temporary directory holding the CLI config and the Data tree, plus
// company 1 with year 2004 and a small seeded book. The out and err lists are shared state: every
// run() call refills them.
struct StockListCli : ::testing::Test {
    QTemporaryDir tmp;
    QStringList out, err;

    void SetUp() override
    {
        // The config directory points into the temporary directory and the three variables are
        // removed, so the outer environment cannot leak into these runs.
        qputenv("ORBALT_CONFIG_DIR", tmp.filePath(QStringLiteral("config")).toLocal8Bit());
        for (char const* v : {"ORBALT_DATA_ROOT", "ORBALT_BACKEND", "ORBALT_PG"})
            qunsetenv(v);
        // init runs before ORBALT_PASSWORD is set. The later company and year commands run with
        // that password, and it is the same one given to the session below.
        ASSERT_EQ(run(QStringLiteral("init")), 0);
        qputenv("ORBALT_PASSWORD", "7593");
        ASSERT_EQ(run(QStringLiteral("company add --no 1 --name Alpha")), 0) << err.join(u'\n').toStdString();
        ASSERT_EQ(run(QStringLiteral("year add --company 1 --year 2004")), 0) << err.join(u'\n').toStdString();

        // This opens the same Data directory that run() passes as --data-root, to insert rows no
        // CLI command creates here.
        store::Settings settings(tmp.filePath(QStringLiteral("Data")));
        db::Session session;
        session.addPassword(QStringLiteral("7593"));
        store::Store st(settings, session);
        auto db = st.openYear(1, QStringLiteral("2004"));
        // Seed edge cases: store 3 has no stock, (1,P1) has a NULL C_OnHand, (1,P2) holds 0, and
        // Q7 is stocked only in store 2. Store costs come out as 1 = 7×2.5 + 0×1.2345 = 17.5 and 2
        // = 2.5×2.5 + 1.5×10 = 21.25.
        for (char const* sql :
             {"INSERT INTO StoreData (Store_No, Store_Name) VALUES (1, 'Main'), (2, 'North, upper'), (3, 'Empty')",
              "INSERT INTO Vendors (VendorNo, VendorName) VALUES ('V1', 'Vendor One'), ('V2', 'Vendor Two')",
              "INSERT INTO MItems (PartNo, UnitKind, Description, Cost, ListPrice) VALUES ('P1', 'Box', 'Bolts', 2.5, 4), "
              "('P2', 'Box', 'Nuts', 1.2345, 0), ('Q7', 'Kg', 'Sand', 10, 12)",
              "INSERT INTO Parts (StoreN, PartNo, VendorNo, OnHand, C_OnHand) VALUES (1, 'P1', 'V1', 7, NULL), "
              "(2, 'P1', 'V2', 2.5, 3), (1, 'P2', 'V1', 0, 1), (2, 'Q7', 'V2', 1.5, 1.5)"})
            db->exec(QString::fromLatin1(sql));
    }

    // The lists are cleared first, so after a call they hold only that command's lines. The other
    // two Io callbacks answer any request with an empty string.
    int run(QString const& line)
    {
        out.clear();
        err.clear();
        admin::Io io{[this](QString const& l) { out << l; }, [this](QString const& l) { err << l; },
                     [](QString const&) { return QString(); }, [] { return QString(); }};
        QStringList args{QStringLiteral("--data-root"), tmp.filePath(QStringLiteral("Data"))};
        // The line is split on single spaces with empties skipped, so no argument can contain a
        // space.
        return admin::run(args + line.split(u' ', Qt::SkipEmptyParts), io);
    }
    std::string csv(QString const& report, QString const& flags = {})
    {
        // With no flags, the trailing %2 leaves a trailing space, which the split then drops.
        int rc = run(QStringLiteral("report %1 --company 1 --year 2004 --format csv %2").arg(report, flags));
        EXPECT_EQ(rc, 0) << report.toStdString() << ": " << err.join(u'\n').toStdString();
        // A final newline is appended so each expected row, the last one included, ends in \n.
        return (out.join(u'\n') + u'\n').toStdString();
    }
    QString pdfText(QString const& report, QString const& flags)
    {
        // The file name is the report plus its flags with spaces turned to underscores, for
        // example stock-items2--from-qty_0.pdf. This gives each combination its own file and keeps
        // spaces out of the argument list.
        QString path = tmp.filePath(report + flags.simplified().replace(u' ', u'_') + QStringLiteral(".pdf"));
        EXPECT_EQ(run(QStringLiteral("report %1 --company 1 --year 2004 --out %2 %3").arg(report, path, flags)), 0)
            << err.join(u'\n').toStdString();
        QProcess p;
        // pdftotext must be on PATH. If it is missing, the text is empty and every contains check
        // fails.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        p.waitForFinished();
        // NFKC folds presentation-form glyphs back to ordinary letters. The removed characters are
        // directional marks, embeddings, overrides and isolates that would otherwise split the
        // expected substrings.
        QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        return text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
    }
};

TEST_F(StockListCli, CsvOfEachFamily)
{
    // The totals follow from the seed: 17.5 + 21.25 = 38.75. The empty store 3 keeps a row with a
    // blank SCost, and the comma in "North, upper" forces quoting.
    EXPECT_EQ(csv(QStringLiteral("stock-ending")), std::string("StoreN,Store_Name,SCost\n"
                                                                 "1,Main,17.500\n"
                                                                 "2,\"North, upper\",21.250\n"
                                                                 "3,Empty,\n"
                                                                 "TOTAL,,38.750\n"));
    // The part range P..P9 keeps P1 and P2 and drops Q7. Tot is OnHand × Cost, for example 7×2.5 =
    // 17.5 and 2.5×2.5 = 6.25, which sum to 23.750. The NULL C_OnHand gives a Def of -7 and a
    // DefAmt of -7×2.5.
    EXPECT_EQ(csv(QStringLiteral("stock-items"), QStringLiteral("--from-part P --to-part P9")), std::string("Serial,PartNo,VendorNo,Description,UnitKind,StoreN,OnHand,C_OnHand,Def,DefAmt,Cost,ListPrice,Tot\n"
                             "1,P1,V1,Bolts,Box,1,7,,-7,-17.500,2.500,4.000,17.500\n"
                             "2,P2,V1,Nuts,Box,1,0,1,1,1.235,1.235,0.000,0.000\n"
                             "3,P1,V2,Bolts,Box,2,2.5,3,1,2.500,2.500,4.000,6.250\n"
                             "TOTAL,,,,,,,,,-13.765,,,23.750\n"));
    // The row holding 0 is absent; a price of 0 is blank.
    EXPECT_EQ(csv(QStringLiteral("stock-items-total")), std::string("Serial,PartNo,Description,StoreN,Store_Name,OnHand,TotalQty,ListPrice\n"
                                                                      "1,P1,Bolts,1,Main,7,9,4.000\n"
                                                                      "1,P1,Bolts,2,\"North, upper\",2.5,9,4.000\n"
                                                                      "2,P2,Nuts,,,,,\n"
                                                                      "3,Q7,Sand,2,\"North, upper\",1.5,2,12.000\n"));
    // Store 3 has no stock but still gets a TOTAL row of 0.000. Store 2's total is its list prices
    // 4 + 12.
    EXPECT_EQ(csv(QStringLiteral("stock-stores-stock"), QStringLiteral("--from-store 2 --to-store 3")), std::string("Store_No,Store_Name,Store_rem,Serial,PartNo,Description,OnHand,ListPrice,VendorName\n"
                             "2,\"North, upper\",,1,P1,Bolts,2.5,4.000,Vendor Two\n"
                             "2,\"North, upper\",,2,Q7,Sand,1.5,12.000,Vendor Two\n"
                             "2,\"North, upper\",,TOTAL,,,,16.000,\n"
                             "3,Empty,,TOTAL,,,,0.000,\n"));
    // Only Q7 is sold by the Kg.
    EXPECT_EQ(csv(QStringLiteral("stock-unit-kind-total"), QStringLiteral("--from-kind Kg --to-kind Kg")), std::string("UnitKind,Serial,PartNo,Description,StoreN,Store_Name,OnHand,TotalQty,ListPrice\n"
                             "Kg,1,Q7,Sand,2,\"North, upper\",1.5,2,12.000\n"));
    // Unchosen lists select nothing.
    EXPECT_EQ(csv(QStringLiteral("stock-unit-kind-total")), std::string("UnitKind,Serial,PartNo,Description,StoreN,Store_Name,OnHand,TotalQty,ListPrice\n"));
    // P1's store-1 stock row names V1, yet with the V2 range both of P1's stores are listed.
    EXPECT_EQ(csv(QStringLiteral("stock-vendor-total"), QStringLiteral("--from-vendor V2 --to-vendor V2")), std::string("VendorNo,VendorName,Serial,PartNo,Description,StoreN,Store_Name,OnHand,TotalQty,ListPrice\n"
                             "V2,Vendor Two,1,P1,Bolts,1,Main,7,9,4.000\n"
                             "V2,Vendor Two,1,P1,Bolts,2,\"North, upper\",2.5,9,4.000\n"
                             "V2,Vendor Two,2,Q7,Sand,2,\"North, upper\",1.5,2,12.000\n"));
    // This report takes no range, and all three stores appear with blank address and remark.
    EXPECT_EQ(csv(QStringLiteral("stock-stores")), std::string("Store_No,Store_Name,Store_Addr,Store_rem\n"
                                                                 "1,Main,,\n2,\"North, upper\",,\n3,Empty,,\n"));
}

TEST_F(StockListCli, PdfInBothLanguages)
{
    QString en = pdfText(QStringLiteral("stock-items2"), QStringLiteral("--from-qty 0"));
    for (char const* t : {"Alpha", "Items Report 2", "Stores No", "Main", "Total Amount =", "17.50000000", "-16.26500000", "Empty"})
        EXPECT_TRUE(en.contains(QString::fromUtf8(t))) << t << "\n" << en.toStdString();
    // Only a prefix of the store name is checked.
    QString ar = pdfText(QStringLiteral("stock-items-total"), QStringLiteral("--lang ar"));
    for (char const* t : {"تقرير اجمالي الأصناف", "اجمالي الكمية", "Bolts", "North, upp", "2.5"})
        EXPECT_TRUE(ar.contains(QString::fromUtf8(t))) << t << "\n" << ar.toStdString();
}

TEST_F(StockListCli, WorkbookReopens)
{
    QString book = tmp.filePath(QStringLiteral("quantity.xlsx"));
    ASSERT_EQ(run(QStringLiteral("report stock-items-quantity --company 1 --year 2004 --format xlsx --out ") + book), 0)
        << err.join(u'\n').toStdString();
    // Exactly one sheet is expected. cell() is indexed as row, then column, from zero, with row 0
    // the header.
    auto sheets = report::readXlsx(book);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("Items Quantity"));
    EXPECT_EQ(sheets[0].cell(0, 7)->text, QStringLiteral("OnHand"));
    EXPECT_EQ(sheets[0].cell(1, 6)->text, QStringLiteral("Main"));
    // P1's stock summed over both stores: 7 + 2.5.
    EXPECT_DOUBLE_EQ(sheets[0].cell(3, 7)->number, 9.5);   // P1's TOTAL row
    EXPECT_EQ(sheets[0].cell(3, 4)->text, QStringLiteral("TOTAL"));
}

// Each case must exit with code 2, print exactly one error line containing the message, and leave
// no file at the --out path. Year 2005 was never added for company 1.
TEST_F(StockListCli, BadRangesAreRefusedWithNothingWritten)
{
    struct Case {
        char const* line;
        char const* message;
    };
    Case const cases[] = {
        {"report stock-stores-stock --company 1 --year 2004 --from-store one", "'one' is not a valid integer value"},
        {"report stock-items2 --company 1 --year 2004 --to-qty 1.5", "'1.5' is not a valid integer value"},
        {"report stock-items --company 1 --year 2005", "2005"},
    };
    for (auto const& c : cases) {
        // All three cases share one path, so the existence check also catches a file left by an
        // earlier case.
        QString path = tmp.filePath(QStringLiteral("bad.pdf"));
        EXPECT_EQ(run(QString::fromLatin1(c.line) + QStringLiteral(" --out ") + path), 2) << c.line;
        ASSERT_EQ(err.size(), 1) << c.line;
        EXPECT_TRUE(err[0].contains(QString::fromLatin1(c.message))) << err[0].toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
}

} // namespace
