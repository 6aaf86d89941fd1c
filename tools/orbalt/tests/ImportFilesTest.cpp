// Every import as an office's files come to it: CSV saved in the encodings of Arabic desktops,
// workbooks, files that are not what they claim; and the number options of the commands. Run in
// company 1 on each engine.
#include "Admin.h"

#include "CliTestKit.h"
#include "TestEngines.h"

#include "import/RowReader.h"
#include "report/Xlsx.h"
#include "store/Store.h"

#include <QFile>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <iconv.h>

namespace {

// Joins rows into file text, each ending with '\n', the last one too.
QByteArray lines(std::initializer_list<const char*> rows)
{
    QByteArray text;
    for (auto r : rows)
        text += QByteArray(r) + '\n';
    return text;
}

// The quoted value holds an Arabic comma, which must stay inside one field; only account 11 has an
// opening balance.
const QByteArray arabicChart = lines({"Acc_No,Acc_AName,Acc_Kind,Acc_Up_No,Acc_FBal,Acc_AName2", "1,الأصول,Master,,,Assets",
                                      "11,\"النقدية، الصندوق\",Branch,1,1250.5,Cash", "12,المصرف,Branch,1,,Bank"});
// Doubled quotes inside a quoted field stand for one quote, so P2's description must come out with
// single quotes.
const QByteArray arabicItems = lines({"PartNo,Description,Cost,ListPrice", "P1,مسمار فولاذي,2.5,4", "P2,\"صامولة \"\"كبيرة\"\"\",1,1.75"});

// Converts UTF-8 text to `encoding` with iconv; a failure to open or convert is recorded as a test
// failure.
QByteArray encoded(QByteArray const& utf8, char const* encoding)
{
    iconv_t cd = iconv_open(encoding, "UTF-8");
    EXPECT_NE(cd, iconv_t(-1)) << encoding;
    // Room for four output bytes per input byte plus a margin, more than the encodings used here
    // need.
    QByteArray out(utf8.size() * 4 + 8, '\0');
    // iconv takes a non-const input pointer, though it does not write through it.
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = size_t(utf8.size()), outLeft = size_t(out.size());
    char* o = out.data();
    EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), size_t(-1)) << encoding;
    iconv_close(cd);
    // `outLeft` is the unused room, so the bytes written are the buffer minus it.
    out.resize(out.size() - qsizetype(outLeft));
    return out;
}

// Fixture run once per engine: a fresh place, `init`, then company 1, into which every test adds
// its own years.
struct ImportCli : ::testing::TestWithParam<QString> {
    std::unique_ptr<orbalt::test::TestPlace> place;
    QStringList out, err;

    QString root() const { return place->dirPath(QStringLiteral("Data")); }

    void SetUp() override
    {
        place = std::make_unique<orbalt::test::TestPlace>(GetParam());
        place->useForPrograms();
        ASSERT_EQ(run({QStringLiteral("init")}), 0) << err.join(u'\n').toStdString();
        // Set after `init`; `company add` and every later command run with it.
        qputenv("ORBALT_PASSWORD", "7593");
        ASSERT_EQ(run({QStringLiteral("company"), QStringLiteral("add"), QStringLiteral("--no"), QStringLiteral("1"), QStringLiteral("--name"),
                       QStringLiteral("Alpha")}),
                  0);
    }

    int run(QStringList const& args)
    {
        out.clear();
        err.clear();
        orbalt::admin::Io io{[this](QString const& l) { out << l; }, [this](QString const& l) { err << l; },
                             [](QString const&) { return QString(); }, [] { return QString(); }};
        return orbalt::admin::run(QStringList{QStringLiteral("--data-root"), root()} + args, io);
    }
    // Splits on spaces, so a file path must be the last word and must not contain a space.
    int run(QString const& line) { return run(line.split(u' ', Qt::SkipEmptyParts)); }

    QString write(QString const& name, QByteArray const& bytes)
    {
        QFile f(place->dirPath(name));
        // Truncating lets a case reuse a file name without leftover bytes from the previous case.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        // The full path, which the commands take and which the expected messages start with.
        return f.fileName();
    }

    void addYear(int year)
    {
        // On failure, ASSERT returns from this helper only; the test goes on.
        ASSERT_EQ(run(QStringLiteral("year add --company 1 --year %1").arg(year)), 0) << err.join(u'\n').toStdString();
    }

    QStringList query(int year, QString const& sql)
    {
        orbalt::db::Session session;
        session.addPassword(QStringLiteral("7593"));
        orbalt::store::Store st(orbalt::store::Settings(root()), session);
        // Opens the year directly, not through the program, so rows are read as stored.
        auto db = st.openYear(1, QString::number(year));
        QStringList rows;
        auto q = db->exec(sql);
        while (orbalt::db::nextRow(q)) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            rows << cells.join(u',');
        }
        return rows;
    }

    QString exported(QString const& what, int year)
    {
        EXPECT_EQ(run(QStringLiteral("%1 export --company 1 --year %2").arg(what).arg(year)), 0) << err.join(u'\n').toStdString();
        return out.join(u'\n');
    }
};

QString const chartQuery = QStringLiteral("SELECT Acc_No, Acc_AName, Acc_AName2, Acc_FBal FROM AccData ORDER BY Acc_No");
QString const itemsQuery = QStringLiteral("SELECT PartNo, Description, Cost, ListPrice FROM MItems ORDER BY PartNo");

} // namespace

// The same Arabic chart and item list saved in each encoding import to the same rows.
TEST_P(ImportCli, EveryEncodingImportsTheSameRows)
{
    // `bytes` turns the UTF-8 text into the file's bytes; `flag` is null where the program must
    // recognise the encoding itself.
    struct Case {
        char const* name;
        QByteArray (*bytes)(QByteArray const&);
        char const* flag;   // --encoding, or nothing
    };
    Case const cases[] = {
        {"UTF-8", [](QByteArray const& t) { return t; }, nullptr},
        {"UTF-8 with a BOM", [](QByteArray const& t) { return "\xEF\xBB\xBF" + t; }, nullptr},
        {"Windows-1256", [](QByteArray const& t) { return encoded(t, "WINDOWS-1256"); }, "windows-1256"},
        {"ISO-8859-6", [](QByteArray const& t) { return encoded(t, "ISO-8859-6"); }, "iso-8859-6"},
        {"UTF-16 with a BOM", [](QByteArray const& t) { return "\xFF\xFE" + encoded(t, "UTF-16LE"); }, nullptr},
        {"UTF-16 without a BOM", [](QByteArray const& t) { return encoded(t, "UTF-16LE"); }, "utf-16"},
    };
    QStringList chart, items;
    // Each case imports into its own new year, 2001 to 2006, so no case imports over another's
    // rows.
    int year = 2000;
    for (auto const& c : cases) {
        addYear(++year);
        QStringList flag;
        if (c.flag)
            flag << QStringLiteral("--encoding") << QString::fromLatin1(c.flag);
        QStringList const at{QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--year"), QString::number(year)};
        ASSERT_EQ(run(QStringList{QStringLiteral("account"), QStringLiteral("import")} + at + flag
                      + QStringList{write(QStringLiteral("chart.csv"), c.bytes(arabicChart))}),
                  0)
            << c.name << ": " << err.join(u'\n').toStdString();
        ASSERT_EQ(run(QStringList{QStringLiteral("stock"), QStringLiteral("import"), QStringLiteral("--table"), QStringLiteral("MItems")} + at
                      + flag + QStringList{write(QStringLiteral("items.csv"), c.bytes(arabicItems))}),
                  0)
            << c.name << ": " << err.join(u'\n').toStdString();
        // The first case, plain UTF-8, gives the reference rows; the others must match them.
        if (chart.isEmpty()) {
            chart = query(year, chartQuery);
            items = query(year, itemsQuery);
            ASSERT_EQ(chart.size(), 3);
            // Fields 0 to 2 are number, name and second name: the Arabic comma stayed inside the
            // name.
            EXPECT_EQ(chart[1].section(u',', 0, 2), QStringLiteral("11,النقدية، الصندوق,Cash"));
            EXPECT_EQ(items[1].section(u',', 0, 1), QStringLiteral("P2,صامولة \"كبيرة\""));
        }
        EXPECT_EQ(query(year, chartQuery), chart) << c.name;
        EXPECT_EQ(query(year, itemsQuery), items) << c.name;
    }
}

// Each refused file gets one line naming the file, its line and the cause; nothing is written.
// A file with a header and no rows is not an error, and says so.
TEST_P(ImportCli, EachFileGetsItsLine)
{
    addYear(2004);
    // Accounts 4, 41 and 42 exist before the cases run, so a voucher row can fail only for the
    // reason its case tests.
    ASSERT_EQ(run(QStringLiteral("account import --company 1 --year 2004 ")
                  + write(QStringLiteral("base.csv"), lines({"Acc_No,Acc_AName,Acc_Kind,Acc_Up_No", "4,Expenses,Master,", "41,Rent,Branch,4",
                                                             "42,Bank,Branch,4"}))),
              0)
        << err.join(u'\n').toStdString();
    QByteArray const vouchers = "Gl_No,Gl_Date,GlTr_AccNo,GlTr_D,GlTr_C\n";
    // A first line of 2 MiB, past the 1048576-byte limit the message names.
    QByteArray const longHeader = QByteArray(2 * 1024 * 1024, 'H') + "\n1\n";
    // A workbook with one sheet, for --sheet.
    QString const book = place->dirPath(QStringLiteral("book.xlsx"));
    {
        // A workbook whose only sheet is "Chart", holding one header cell; the missing-sheet check
        // at the end uses it.
        orbalt::report::XlsxWriter w(book);
        int const s = w.addSheet(QStringLiteral("Chart"));
        w.writeText(s, 0, 0, QStringLiteral("Acc_No"));
        w.close();
    }
    struct Case {
        char const* command;       // before the file
        char const* file;
        QByteArray bytes;
        int exit;
        QString line;              // the one line said, after "<file>: " for a refusal
    };
    // A refusal (exit 2) is said on stderr after "<path>: "; an empty file (exit 0) is said on
    // stdout after "<path> ". The Windows-1256 bytes fail as UTF-8 and also as iso-8859-6; a blank
    // line or a CRLF after the header still counts as no rows.
    Case const cases[] = {
        {"account import --company 1 --year 2004", "chart.csv", encoded(arabicChart, "WINDOWS-1256"), 2,
         QStringLiteral("line 2: the text is not UTF-8 at byte offset 58: save the file as UTF-8, or name its encoding, for example "
                        "--encoding windows-1256; nothing was imported")},
        {"stock import --table MItems --company 1 --year 2004", "items.csv", encoded(arabicItems, "WINDOWS-1256"), 2,
         QStringLiteral("line 2: the text is not UTF-8 at byte offset 37: save the file as UTF-8, or name its encoding, for example "
                        "--encoding windows-1256; nothing was imported")},
        {"stock import --table MItems --company 1 --year 2004 --encoding iso-8859-6", "items.csv", encoded(arabicItems, "WINDOWS-1256"), 2,
         QStringLiteral("line 2: the text is not iso-8859-6 at byte offset 43: name the file's own encoding with --encoding; nothing "
                        "was imported")},
        {"account import --company 1 --year 2004 --encoding klingon", "chart.csv", arabicChart, 2,
         QStringLiteral("\"klingon\" is not an encoding this system converts (for example utf-8, windows-1256, iso-8859-6, utf-16); "
                        "nothing was imported")},
        {"voucher import --company 1 --year 2004", "vouchers.csv", vouchers + "1,2004-01-02,41,99999999999999999999,\n", 2,
         QStringLiteral("line 2: GlTr_D: \"99999999999999999999\" is beyond the largest amount, 999999999999.9999; nothing was imported")},
        {"voucher import --company 1 --year 2004", "vouchers.csv", longHeader, 2,
         QStringLiteral("line 1: the line is longer than 1048576 bytes: this is not a CSV file, or its lines do not end where this "
                        "encoding ends them; nothing was imported")},
        {"costcentre import --company 1 --year 2004", "cost.csv", "Cost_No,Cost_AName\n1,\"" + QByteArray(40000, 'c') + "\"\n", 2,
         QStringLiteral("line 2: a value is longer than 32767 characters; nothing was imported")},
        {"stock transaction import --company 1 --year 2004 --sheet Chart", "orders.csv", "OrderNo,Kind\n", 2,
         QStringLiteral("--sheet names a sheet of a workbook (.xlsx), and this file is not one; nothing was imported")},
        {"account import --company 1 --year 2004", "chart.csv", "Acc_No,Acc_AName\n\n", 0,
         QStringLiteral("held no rows under its header; nothing was imported")},
        {"voucher import --company 1 --year 2004", "vouchers.csv", vouchers, 0,
         QStringLiteral("held no rows under its header; nothing was imported")},
        {"stock transaction import --company 1 --year 2004", "orders.csv", "OrderNo,Kind,Items.PartNo,Items.Qty\r\n", 0,
         QStringLiteral("held no rows under its header; nothing was imported")},
    };
    // Chart, items and the voucher line count before the cases; the same query afterwards shows
    // whether anything was imported.
    QStringList const before = query(2004, chartQuery) + query(2004, itemsQuery) + query(2004, QStringLiteral("SELECT COUNT(*) FROM GlTrData"));
    for (auto const& c : cases) {
        QString const path = write(QString::fromLatin1(c.file), c.bytes);
        EXPECT_EQ(run(QString::fromLatin1(c.command).split(u' ') + QStringList{path}), c.exit) << c.file << " " << c.command;
        // Refusals are read from `err` and empty files from `out`; either way exactly one line is
        // expected.
        QStringList const said = c.exit ? err : out;
        ASSERT_EQ(said.size(), 1) << c.command << ": " << (err + out).join(u'\n').toStdString();
        EXPECT_EQ(said[0], path + (c.exit ? QStringLiteral(": ") : QStringLiteral(" ")) + c.line) << c.command;
    }
    // The workbook's missing sheet.
    EXPECT_EQ(run(QStringList{QStringLiteral("account"), QStringLiteral("import"), QStringLiteral("--company"), QStringLiteral("1"),
                              QStringLiteral("--year"), QStringLiteral("2004"), QStringLiteral("--sheet"), QStringLiteral("Items"), book}),
              2);
    // The message lists the sheets the workbook does have.
    EXPECT_EQ(err, QStringList{book + QStringLiteral(": the workbook has no sheet \"Items\" (its sheets: Chart); nothing was imported")});
    EXPECT_EQ(query(2004, chartQuery) + query(2004, itemsQuery) + query(2004, QStringLiteral("SELECT COUNT(*) FROM GlTrData")), before);
}

// Exported workbooks import into a fresh year and export again the same; so does a workbook
// written by libxlsxwriter with typed cells.
TEST_P(ImportCli, WorkbooksRoundTrip)
{
    // 2004 is filled from CSV; 2005 receives only what 2004 exported.
    addYear(2004);
    addYear(2005);
    ASSERT_EQ(run(QStringLiteral("account import --company 1 --year 2004 ") + write(QStringLiteral("chart.csv"), arabicChart)), 0)
        << err.join(u'\n').toStdString();
    ASSERT_EQ(run(QStringLiteral("costcentre import --company 1 --year 2004 ")
                  + write(QStringLiteral("cost.csv"), lines({"Cost_No,Cost_AName,Cost_Rem", "1,المركز الرئيسي,Head Office", "7,فرع صور,Tyre"}))),
              0)
        << err.join(u'\n').toStdString();
    // Four decimals in the amount and a remark of "0099", to show the round trip keeps precision
    // and leading zeros.
    ASSERT_EQ(run(QStringLiteral("voucher import --company 1 --year 2004 --post ")
                  + write(QStringLiteral("vouchers.csv"), lines({"Gl_No,Gl_Date,Gl_CostNo,Gl_Rem,GlTr_AccNo,GlTr_D,GlTr_C,GlTr_Rem",
                                                                 "1,2004-03-01,7,قيد افتتاحي,11,100.1234,,0099",
                                                                 "1,2004-03-01,7,قيد افتتاحي,12,,100.1234,"}))),
              0)
        << err.join(u'\n').toStdString();
    struct Kind {
        char const* exportCommand;
        char const* importCommand;
    };
    // The journal's 2004 dates are imported into 2005, hence `--no-check-year` on that import.
    Kind const kinds[] = {
        {"costcentre export", "costcentre import"},
        {"account export", "account import"},
        {"journal export --format csv", "voucher import --no-check-year"},
    };
    // For each kind: export 2004 to a workbook and as text, import the workbook into 2005, and
    // compare 2005's export with 2004's. Then compare the two workbooks cell by cell.
    for (auto const& k : kinds) {
        QString const at = QStringLiteral(" --company 1 --year %1 ");
        // One file name for every kind, rewritten by each export.
        QString const book = place->dirPath(QStringLiteral("out.xlsx"));
        ASSERT_EQ(run(QString::fromLatin1(k.exportCommand) + at.arg(2004) + QStringLiteral("--out ") + book), 0) << err.join(u'\n').toStdString();
        ASSERT_EQ(run(QString::fromLatin1(k.exportCommand) + at.arg(2004)), 0);
        QStringList const csv = out;
        ASSERT_EQ(run(QString::fromLatin1(k.importCommand) + at.arg(2005) + book), 0) << k.importCommand << ": " << err.join(u'\n').toStdString();
        ASSERT_EQ(run(QString::fromLatin1(k.exportCommand) + at.arg(2005)), 0);
        EXPECT_EQ(out, csv) << k.exportCommand;
        // The workbook exported again holds the same cells.
        QString const again = place->dirPath(QStringLiteral("again.xlsx"));
        ASSERT_EQ(run(QString::fromLatin1(k.exportCommand) + at.arg(2005) + QStringLiteral("--out ") + again), 0);
        // Read back with the importer's own reader, so both workbooks are compared as the import
        // sees them.
        auto a = orbalt::import::openRows(book), b = orbalt::import::openRows(again);
        orbalt::import::CsvRecord ra, rb;
        while (a->next(ra)) {
            ASSERT_TRUE(b->next(rb)) << k.exportCommand;
            EXPECT_EQ(ra.fields, rb.fields) << k.exportCommand << " row " << ra.line;
        }
        // The second workbook may not have rows that the first lacks.
        EXPECT_FALSE(b->next(rb));
    }

    // The stock rows' workbook is the Parts import of a year holding the same stores, vendors and items.
    for (int year : {2004, 2005}) {
        QString const at = QStringLiteral(" --company 1 --year %1 ").arg(year);
        ASSERT_EQ(run(QStringLiteral("stock import --table Stores") + at + write(QStringLiteral("stores.csv"), lines({"Store_No,Store_Name", "1,المخزن الرئيسي", "2,صور"}))), 0)
            << err.join(u'\n').toStdString();
        ASSERT_EQ(run(QStringLiteral("stock import --table Vendors") + at + write(QStringLiteral("vendors.csv"), lines({"VendorNo,VendorName", "V1,مورد", "V2,Supplier"}))), 0)
            << err.join(u'\n').toStdString();
        ASSERT_EQ(run(QStringLiteral("stock import --table MItems") + at + write(QStringLiteral("items.csv"), arabicItems)), 0) << err.join(u'\n').toStdString();
    }
    // Three Parts rows, some with empty limits, quantities or dates.
    ASSERT_EQ(run(QStringLiteral("stock import --table Parts --company 1 --year 2004 ")
                  + write(QStringLiteral("parts.csv"), lines({"StoreN,PartNo,VendorNo,InitQ,OrderLimit,BDate", "1,P1,V1,40,5,2004-03-05",
                                                              "2,P1,V2,12,,", "2,P2,V1,,2,2004-01-31"}))),
              0)
        << err.join(u'\n').toStdString();
    QString const rowsBook = place->dirPath(QStringLiteral("rows.xlsx"));
    ASSERT_EQ(run(QStringLiteral("stock rows --company 1 --year 2004 --out ") + rowsBook), 0) << err.join(u'\n').toStdString();
    ASSERT_EQ(run(QStringLiteral("stock rows --company 1 --year 2004")), 0);
    QString const rows2004 = out.join(u'\n');
    // A header plus the three Parts rows is 4 lines; one is added when the text does not end in a
    // newline.
    ASSERT_EQ(rows2004.count(u'\n', Qt::CaseSensitive) + (rows2004.endsWith(u'\n') ? 0 : 1), 4) << rows2004.toStdString();
    // The `stock rows` workbook is itself an import file for Parts.
    ASSERT_EQ(run(QStringLiteral("stock import --table Parts --company 1 --year 2005 ") + rowsBook), 0) << err.join(u'\n').toStdString();
    ASSERT_EQ(run(QStringLiteral("stock rows --company 1 --year 2005")), 0);
    EXPECT_EQ(out.join(u'\n'), rows2004);

    // Typed cells from another program: a date cell, amounts with decimals, an item number kept as text.
    addYear(2006);
    // "Notes" comes first, so `--sheet Items` must choose the second sheet, not the first.
    QString const items = place->dirPath(QStringLiteral("items.xlsx"));
    {
        orbalt::report::XlsxWriter w(items);
        w.addSheet(QStringLiteral("Notes"));
        int const s = w.addSheet(QStringLiteral("Items"));
        int const date = w.style({.numberFormat = QStringLiteral("dd/mm/yyyy")});
        int const money = w.style({.numberFormat = QStringLiteral("#,##0.00")});
        QStringList const heads{QStringLiteral("PartNo"), QStringLiteral("Description"), QStringLiteral("Cost"), QStringLiteral("ExpDate")};
        for (int c = 0; c < heads.size(); ++c)
            w.writeText(s, 0, c, heads[c]);
        // Written as text, so the leading zeros of "0042" are kept.
        w.writeText(s, 1, 0, QStringLiteral("0042"));
        w.writeText(s, 1, 1, QStringLiteral("مسمار"));
        w.writeNumber(s, 1, 2, 2.125, money);
        // A spreadsheet date is stored as the number of days since 1899-12-30; with the date
        // format it reads as 2005-01-31.
        w.writeNumber(s, 1, 3, double(QDate(1899, 12, 30).daysTo(QDate(2005, 1, 31))), date);
        // Row 2 stays empty and is skipped. Row 3 holds only a number, which comes back as PartNo
        // "17" with Cost 0 and no date, so 2 rows are imported.
        w.writeNumber(s, 3, 0, 17);
        w.close();
    }
    ASSERT_EQ(run(QStringLiteral("stock import --company 1 --year 2006 --table MItems --sheet Items ") + items), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(out, QStringList{QStringLiteral("Imported 2 rows into MItems of A12006")});
    EXPECT_EQ(query(2006, QStringLiteral("SELECT PartNo, Description, Cost, ExpDate FROM MItems ORDER BY PartNo")),
              (QStringList{QStringLiteral("0042,مسمار,2.125,2005-01-31"), QStringLiteral("17,,0,")}));
}

// Number options take finite numbers only, and say which option was wrong.
TEST_P(ImportCli, NumberOptionsAreChecked)
{
    // Each option gets NaN, infinities and 1e400, which overflows a double; each must exit with
    // code 2 and name the option at fault.
    addYear(2004);
    struct Case {
        char const* command;
        char const* option;
    };
    Case const cases[] = {
        {"stock invoice --company 1 --year 2004 --kind Sales --no", "--no"},
        {"report stock-orders --company 1 --year 2004 --format csv --from-no", "--from-no"},
        {"report stock-orders --company 1 --year 2004 --format csv --to-no", "--to-no"},
        {"report vouchers --company 1 --year 2004 --format csv --from-no", "--from-no"},
        {"report receipts --company 1 --year 2004 --format csv --to-no", "--to-no"},
    };
    for (auto const& c : cases)
        for (char const* value : {"nan", "inf", "1e400", "-inf"}) {
            EXPECT_EQ(run(QString::fromLatin1(c.command).split(u' ') + QStringList{QString::fromLatin1(value)}), 2) << c.command << " " << value;
            EXPECT_TRUE(err.join(u'\n').contains(QString::fromLatin1(c.option))) << c.command << " " << value << ": " << err.join(u'\n').toStdString();
        }
}

// One run of every ImportCli test per engine that `engines()` lists, named by `engineName`.
INSTANTIATE_TEST_SUITE_P(Engines, ImportCli, orbalt::test::engines(), orbalt::test::engineName);
