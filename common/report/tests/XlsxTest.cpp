/*
 * Tests the xlsx helpers: cell and sheet naming, a round trip through XlsxWriter and readXlsx,
 * reading workbooks laid out the way other programs write them, and refusing files that are not
 * workbooks. The foreign workbooks are built by hand as uncompressed zips, so each XML part is
 * exactly the text given in the test.
 */
#include "report/PdfOutput.h"
#include "report/Xlsx.h"

#include "QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace orbalt::report;

namespace {

// A zip with stored members, to hand-craft workbooks as other programs write them.
QByteArray storedZip(std::vector<std::pair<QString, QByteArray>> const& members)
{
    // out collects each member's local header and data, and dir collects the matching
    // central-directory entries, which are appended after all the data.
    QByteArray out, dir;
    // Zip stores integers little-endian: le16 writes the low byte first, and le32 writes the low
    // half and then the high half.
    auto le16 = [](QByteArray& b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); };
    auto le32 = [&](QByteArray& b, quint32 v) { le16(b, quint16(v & 0xffff)); le16(b, quint16(v >> 16)); };
    for (auto const& [name, data] : members) {
        QByteArray n = name.toUtf8();
        // zlib's crc32 over the raw bytes; a stored member's CRC covers its uncompressed data,
        // which here is the data itself.
        quint32 crc = crc32(0, reinterpret_cast<Bytef const*>(data.constData()), uInt(data.size()));
        quint32 offset = quint32(out.size());
        le32(out, 0x04034b50); le16(out, 20); le16(out, 0); le16(out, 0); le32(out, 0);
        // The compressed and uncompressed sizes are equal because the bytes are stored as they
        // are.
        le32(out, crc); le32(out, quint32(data.size())); le32(out, quint32(data.size()));
        le16(out, quint16(n.size())); le16(out, 0);
        out += n + data;
        le32(dir, 0x02014b50); le16(dir, 20); le16(dir, 20); le16(dir, 0); le16(dir, 0); le32(dir, 0);
        le32(dir, crc); le32(dir, quint32(data.size())); le32(dir, quint32(data.size()));
        le16(dir, quint16(n.size())); le16(dir, 0); le16(dir, 0); le16(dir, 0); le16(dir, 0); le32(dir, 0);
        le32(dir, offset);
        dir += n;
    }
    // The end record gives the number of directory entries and the directory's offset, which is
    // how a reader finds the members.
    quint32 dirOffset = quint32(out.size());
    out += dir;
    le32(out, 0x06054b50); le16(out, 0); le16(out, 0);
    le16(out, quint16(members.size())); le16(out, quint16(members.size()));
    le32(out, quint32(dir.size())); le32(out, dirOffset); le16(out, 0);
    return out;
}

void writeFile(QString const& path, QByteArray const& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

TEST(Xlsx, CellNamesAndSheetNames)
{
    // cellName takes a zero-based row and then a column: row 7, column 25 is Z8. Column 26 wraps
    // to AA. Column 701, which is 26 + 26*26 - 1, is ZZ, the last two-letter column.
    EXPECT_EQ(cellName(0, 0), QStringLiteral("A1"));
    EXPECT_EQ(cellName(7, 25), QStringLiteral("Z8"));
    EXPECT_EQ(cellName(9, 26), QStringLiteral("AA10"));
    EXPECT_EQ(cellName(0, 701), QStringLiteral("ZZ1"));
    // Slash, colon and brackets each become an underscore, and names are cut to 31 characters. A
    // blank name becomes Sheet1, and Arabic letters pass through unchanged.
    EXPECT_EQ(validSheetName(QStringLiteral("tb/2004:[x]")), QStringLiteral("tb_2004__x_"));
    EXPECT_EQ(validSheetName(QString(40, u'a')).size(), 31);
    EXPECT_EQ(validSheetName(QStringLiteral("  ")), QStringLiteral("Sheet1"));
    EXPECT_EQ(validSheetName(QStringLiteral("ميزان")), QStringLiteral("ميزان"));
}

TEST(Xlsx, WrittenValuesReadBack)
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("book.xlsx"));
    {
        XlsxWriter w(path);
        int s = w.addSheet(QStringLiteral("Data"));
        // Designated initializers set only the named style fields; cells that use the style take
        // the returned number.
        int st = w.style({.background = qRgb(255, 255, 0), .bold = true, .rotation = 45, .border = Border::Double,
                          .borderColor = qRgb(255, 0, 0)});
        w.writeText(s, 1, 0, QStringLiteral("Trial Balance"), st);
        w.writeText(s, 2, 1, QStringLiteral("ميزان المراجعة"));
        w.writeNumber(s, 7, 2, 1234.5);
        w.writeNumber(s, 8, 2, -0.25);
        // The formula is stored with its cached result, 1234.5, which reads back as the cell's
        // number.
        w.writeFormula(s, 9, 2, QStringLiteral("MAX(C8:C9)"), 1234.5);
        w.setColumnWidth(s, 0, 3, 20);
        int t = w.addSheet(QStringLiteral("Other"));
        w.writeText(t, 0, 0, QStringLiteral("x"));
        EXPECT_FALSE(QFile::exists(path));   // nothing before close
        w.close();
    }
    auto sheets = readXlsx(path);
    ASSERT_EQ(sheets.size(), 2u);
    XlsxSheet const& s = sheets[0];
    EXPECT_EQ(s.name, QStringLiteral("Data"));
    ASSERT_TRUE(s.cell(1, 0));
    EXPECT_EQ(s.cell(1, 0)->text, QStringLiteral("Trial Balance"));
    EXPECT_EQ(s.cell(2, 1)->text, QStringLiteral("ميزان المراجعة"));
    EXPECT_EQ(s.cell(7, 2)->kind, XlsxCell::Kind::Number);
    EXPECT_DOUBLE_EQ(s.cell(8, 2)->number, -0.25);
    ASSERT_TRUE(s.cell(9, 2));
    EXPECT_EQ(s.cell(9, 2)->kind, XlsxCell::Kind::Formula);
    EXPECT_EQ(s.cell(9, 2)->text, QStringLiteral("MAX(C8:C9)"));
    EXPECT_DOUBLE_EQ(s.cell(9, 2)->number, 1234.5);
    // rowCount is one past the highest zero-based row used, so the formula in row 9 makes it 10.
    EXPECT_EQ(s.rowCount(), 10);
    // Compared within 1, because the width read back need not equal the one asked for exactly.
    EXPECT_NEAR(s.columnWidths.at(3), 20, 1);
    EXPECT_EQ(sheets[1].cell(0, 0)->text, QStringLiteral("x"));
}

TEST(Xlsx, WorkbooksOfOtherWritersAreRead)
{
    // Inline and rich shared strings, booleans, a prefixed relationship id and an absolute target.
    QByteArray workbook = R"(<?xml version="1.0"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Mine" sheetId="1" rel:id="R7"/></sheets></workbook>)";
    QByteArray rels = R"(<?xml version="1.0"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="R7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/sheets/s.xml"/>
</Relationships>)";
    QByteArray shared = R"(<?xml version="1.0"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>plain</t></si>
<si><r><t>ri</t></r><r><rPr><b/></rPr><t>ch</t></r><rPh><t>x</t></rPh></si></sst>)";
    // C3 is a boolean, D3 a bare number and E3 a formula with its cached value; A1 and F3 are
    // shared strings 1 and 0.
    QByteArray sheet = R"(<?xml version="1.0"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><cols><col min="2" max="3" width="31.5"/></cols>
<sheetData><row r="1"><c r="A1" t="s"><v>1</v></c><c r="B1" t="inlineStr"><is><t>inline</t></is></c></row>
<row r="3"><c r="C3" t="b"><v>1</v></c><c r="D3"><v>2.5</v></c><c r="E3"><f>D3*2</f><v>5</v></c><c r="F3" t="s"><v>0</v></c></row>
</sheetData></worksheet>)";
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("other.xlsx"));
    // No content-types part is included: the reader finds the sheet through the workbook and its
    // relationships alone.
    writeFile(path, storedZip({{"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", rels},
                               {"xl/sharedStrings.xml", shared}, {"xl/sheets/s.xml", sheet}}));
    auto sheets = readXlsx(path);
    ASSERT_EQ(sheets.size(), 1u);
    XlsxSheet const& s = sheets[0];
    EXPECT_EQ(s.name, QStringLiteral("Mine"));
    // Shared string 1 joins the text of its runs, ri and ch, and leaves out the phonetic run's
    // text.
    EXPECT_EQ(s.cell(0, 0)->text, QStringLiteral("rich"));
    EXPECT_EQ(s.cell(0, 1)->text, QStringLiteral("inline"));
    EXPECT_EQ(s.cell(2, 2)->kind, XlsxCell::Kind::Bool);
    EXPECT_EQ(s.cell(2, 2)->number, 1);
    EXPECT_DOUBLE_EQ(s.cell(2, 3)->number, 2.5);
    EXPECT_EQ(s.cell(2, 4)->text, QStringLiteral("D3*2"));
    EXPECT_EQ(s.cell(2, 5)->text, QStringLiteral("plain"));
    // The col element counts columns from 1, so min="2" lands on zero-based column 1.
    EXPECT_DOUBLE_EQ(s.columnWidths.at(1), 31.5);

    // Written again by us, nothing of it is lost.
    QString again = dir.filePath(QStringLiteral("again.xlsx"));
    // addSheet given a sheet that was read writes it back, so the cell count and cell kinds
    // survive a second reading.
    XlsxWriter w(again);
    w.addSheet(s);
    w.close();
    auto back = readXlsx(again);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].cells.size(), s.cells.size());
    EXPECT_EQ(back[0].cell(0, 0)->text, QStringLiteral("rich"));
    EXPECT_EQ(back[0].cell(2, 2)->kind, XlsxCell::Kind::Bool);
    EXPECT_EQ(back[0].cell(2, 4)->kind, XlsxCell::Kind::Formula);
}

TEST(Xlsx, UnreadableWorkbooksAreRefused)
{
    QTemporaryDir dir;
    // A plain text file, a zip with no workbook part and a missing path each end in ReportError,
    // not an empty result.
    QString notZip = dir.filePath(QStringLiteral("a.xlsx"));
    writeFile(notZip, "this is not a workbook");
    EXPECT_THROW(readXlsx(notZip), ReportError);
    QString noBook = dir.filePath(QStringLiteral("b.xlsx"));
    writeFile(noBook, storedZip({{"hello.txt", "hi"}}));
    EXPECT_THROW(readXlsx(noBook), ReportError);
    EXPECT_THROW(readXlsx(dir.filePath(QStringLiteral("missing.xlsx"))), ReportError);
}
