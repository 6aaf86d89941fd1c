/*
 * Tests XlsxUpdate, which writes into a workbook another program already made. A fixture written
 * with libxlsxwriter is updated and then compared member by member with its earlier self.
 * Comparing the compressed bytes through libzip shows which parts were rewritten and which were
 * copied untouched; readXlsx and text searches then check the content. SetUp gives each test a
 * fresh fixture, and the snapshot taken there is the state every comparison starts from.
 */
#include "report/PdfOutput.h"
#include "report/XlsxUpdate.h"
#include "report/ZipReader.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

using namespace orbalt::report;

namespace {

// Each member's bytes as stored (compressed), to show what was copied untouched.
std::map<QString, QByteArray> storedMembers(QString const& path)
{
    std::map<QString, QByteArray> out;
    // ZIP_RDONLY opens the archive without changing it, and zip_discard closes it without writing.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    EXPECT_TRUE(z);
    if (!z)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        // ZIP_FL_COMPRESSED reads the member's bytes as stored, so two snapshots match only when a
        // member was copied without being recompressed.
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), ZIP_FL_COMPRESSED);
        QByteArray data(qsizetype(st.comp_size), Qt::Uninitialized);
        EXPECT_EQ(zip_fread(f, data.data(), st.comp_size), zip_int64_t(st.comp_size));
        zip_fclose(f);
        out[QString::fromUtf8(st.name)] = data;
    }
    zip_discard(z);
    return out;
}

// Names of the members that differ between two snapshots, added and removed ones included.
QStringList changedMembers(std::map<QString, QByteArray> const& before, std::map<QString, QByteArray> const& after)
{
    QStringList out;
    // A member counts as changed when it is new or its stored bytes differ; the second loop adds
    // members that disappeared.
    for (auto const& [name, data] : after)
        if (!before.count(name) || before.at(name) != data)
            out << name;
    for (auto const& [name, data] : before)
        if (!after.count(name))
            out << name;
    // Sorted so the result can be compared with a literal list.
    out.sort();
    return out;
}

QString member(QString const& path, QString const& name)
{
    // An absent member reads as empty text, so contains checks on it simply fail.
    return QString::fromUtf8(ZipReader(path).read(name).value_or(QByteArray()));
}

// A workbook as a spreadsheet user keeps one: styled and merged cells, a defined name, a
// formula, and several sheets, one of them in Arabic.
void writeFixture(QString const& path)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    format_set_bg_color(bold, 0xCCE5FF);
    lxw_worksheet* budget = workbook_add_worksheet(wb, "Budget");
    // Budget gets a merged A1:C1 title, a number in B2, a formula in B3 that uses the defined name
    // Rate, and a lone number in A41 that makes row 41 the sheet's last row.
    worksheet_merge_range(budget, 0, 0, 0, 2, "Budget 2004", bold);
    worksheet_write_number(budget, 1, 1, 12345.5, nullptr);
    worksheet_write_formula(budget, 2, 1, "=B2*Rate", nullptr);
    worksheet_write_number(budget, 40, 0, 7, nullptr);
    // Column A is set 30 wide; libxlsxwriter stores a slightly different figure, which is checked
    // further down.
    worksheet_set_column(budget, 0, 0, 30, nullptr);
    lxw_worksheet* notes = workbook_add_worksheet(wb, "Notes");
    worksheet_write_string(notes, 0, 0, "ملاحظات", bold);
    lxw_worksheet* rates = workbook_add_worksheet(wb, "Rates");
    worksheet_write_number(rates, 0, 0, 0.15, nullptr);
    workbook_define_name(wb, "Rate", "=Rates!$A$1");
    // workbook_close is what writes the file, so the fixture exists only once this succeeds.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

class XlsxUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        writeFixture(path);
        before = storedMembers(path);
    }
    // What the trial-balance export writes: a styled title and a few typed cells.
    static void writeFigures(XlsxUpdate& u, int sheet, int row)
    {
        int title = u.style({.background = qRgb(255, 255, 0), .bold = true, .rotation = 45,
                             .border = Border::Double, .borderColor = qRgb(255, 0, 0)});
        int amount = u.style({.border = Border::Double, .numberFormat = QStringLiteral("#,##0.000")});
        u.writeText(sheet, row, 0, QStringLiteral("الحساب & <Acc>"), title);
        u.writeNumber(sheet, row + 1, 0, 1101, amount);
        u.writeNumber(sheet, row + 1, 1, 19200.125, amount);
        // Rows are zero-based here but one-based in formulas. With row 2, the amounts land on row
        // 3, which is spreadsheet row 4, and the formula in B5 reads MAX(B4:B4).
        u.writeFormula(sheet, row + 2, 1, QStringLiteral("MAX(B%1:B%1)").arg(row + 2), 19200.125, amount);
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("book.xlsx"));
    std::map<QString, QByteArray> before;
};

} // namespace

TEST_F(XlsxUpdateTest, ANewSheetLeavesTheOtherPartsAsStored)
{
    XlsxUpdate u(path);
    // A name not in the workbook makes a new sheet, appended after the fixture's three sheets as
    // sheet4.xml.
    int tb = u.sheet(QStringLiteral("TB"));
    EXPECT_TRUE(u.isNewSheet(tb));
    u.setColumnWidth(tb, 0, 1, 20);
    writeFigures(u, tb, 2);
    u.close();

    // Adding a sheet touches only its own part, the workbook's sheet list, its relationships, the
    // content types and the styles. The other sheets and the shared strings keep their stored
    // bytes.
    EXPECT_EQ(changedMembers(before, storedMembers(path)),
              QStringList({"[Content_Types].xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/workbook.xml",
                           "xl/worksheets/sheet4.xml"}));
    // The defined name survives the rewrite of workbook.xml.
    EXPECT_TRUE(member(path, QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("<definedName name=\"Rate\">Rates!$A$1</definedName>")));

    auto sheets = readXlsx(path);
    ASSERT_EQ(sheets.size(), 4u);
    EXPECT_EQ(sheets[0].cell(0, 0)->text, QStringLiteral("Budget 2004"));
    EXPECT_EQ(sheets[1].cell(0, 0)->text, QStringLiteral("ملاحظات"));
    XlsxSheet const& s = sheets[3];
    EXPECT_EQ(s.name, QStringLiteral("TB"));
    EXPECT_EQ(s.cell(2, 0)->text, QStringLiteral("الحساب & <Acc>"));
    EXPECT_DOUBLE_EQ(s.cell(3, 1)->number, 19200.125);
    EXPECT_EQ(s.cell(4, 1)->kind, XlsxCell::Kind::Formula);
    EXPECT_EQ(s.cell(4, 1)->text, QStringLiteral("MAX(B4:B4)"));
    EXPECT_DOUBLE_EQ(s.columnWidths.at(1), 20);

    // The formats are appended: the fixture's own keep their numbers, ours point past them.
    QString styles = member(path, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"#,##0.000\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("<alignment textRotation=\"45\"/>")));
    QString sheet = member(path, QStringLiteral("xl/worksheets/sheet4.xml"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A3\" s=\"")));
}

TEST_F(XlsxUpdateTest, RowsAddedToAnExistingSheetKeepItsOtherCellsAndMergedRange)
{
    QString oldSheet = member(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    XlsxUpdate u(path);
    // Sheet lookup ignores case: "budget" finds the fixture's Budget at index 0.
    int budget = u.sheet(QStringLiteral("budget"));
    EXPECT_EQ(budget, 0);
    EXPECT_FALSE(u.isNewSheet(budget));
    writeFigures(u, budget, 1);   // the title lands on a row that has a cell already, B2 is replaced
    u.close();

    // Writing into an existing sheet rewrites only that sheet and the styles; the workbook, its
    // relationships and the content types stay byte for byte the same.
    EXPECT_EQ(changedMembers(before, storedMembers(path)), QStringList({"xl/styles.xml", "xl/worksheets/sheet1.xml"}));
    QString sheet = member(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<mergeCell ref=\"A1:C1\"/>")));
    // The dimension still spans A1 to C41, from the merged title to the number in row 41.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<dimension ref=\"A1:C41\"/>")));
    // The untouched rows are the same text as before.
    qsizetype row41 = oldSheet.indexOf(QStringLiteral("<row r=\"41\""));
    ASSERT_GT(row41, 0);
    // Row 41's old text, up to and including its six-character closing tag.
    QString lastRow = oldSheet.mid(row41, oldSheet.indexOf(QStringLiteral("</row>"), row41) + 6 - row41);
    EXPECT_TRUE(sheet.contains(lastRow));

    auto sheets = readXlsx(path);
    ASSERT_EQ(sheets.size(), 3u);
    XlsxSheet const& b = sheets[0];
    EXPECT_EQ(b.cell(0, 0)->text, QStringLiteral("Budget 2004"));
    EXPECT_EQ(b.cell(1, 0)->text, QStringLiteral("الحساب & <Acc>"));
    EXPECT_DOUBLE_EQ(b.cell(2, 0)->number, 1101);
    EXPECT_DOUBLE_EQ(b.cell(2, 1)->number, 19200.125);   // the fixture's formula cell, overwritten
    EXPECT_EQ(b.cell(3, 1)->text, QStringLiteral("MAX(B3:B3)"));
    EXPECT_DOUBLE_EQ(b.cell(40, 0)->number, 7);
    EXPECT_DOUBLE_EQ(b.columnWidths.at(0), 30.7109375);   // libxlsxwriter's stored width, kept
    EXPECT_EQ(sheets[2].name, QStringLiteral("Rates"));

    // A second update numbers its formats after the first one's.
    XlsxUpdate again(path);
    int notes = again.sheet(QStringLiteral("Notes"));
    writeFigures(again, notes, 5);
    again.close();
    // Notes gets its rows at row 5, so the amounts are on zero-based row 6 and read back as cell
    // (6, 1).
    EXPECT_EQ(readXlsx(path)[1].cell(6, 1)->number, 19200.125);
    // The Budget rows written by the first update are still there after the second.
    EXPECT_EQ(readXlsx(path)[0].cell(1, 0)->text, QStringLiteral("الحساب & <Acc>"));
}

// Exporting again to the same workbook, as a user does every month, reuses the formats it
// added the first time: styles.xml does not grow with each export.
TEST_F(XlsxUpdateTest, ExportingAgainReusesTheFormatsAlreadyThere)
{
    // Reads the count attribute of cellXfs, the number of cell formats that styles.xml declares.
    auto xfCount = [&] {
        QString const styles = member(path, QStringLiteral("xl/styles.xml"));
        static QRegularExpression const count(QStringLiteral("<cellXfs count=\"(\\d+)\""));
        return count.match(styles).captured(1).toInt();
    };
    // The style number a cell of a sheet part carries.
    auto styleOf = [&](QString const& part, QString const& cell) {
        static QRegularExpression const s(QStringLiteral("<c r=\"%1\" s=\"(\\d+)\""));
        // The %1 in the stored pattern is replaced by the cell reference, which gives a pattern
        // for that one cell. An absent cell yields an empty string.
        return QRegularExpression(s.pattern().arg(cell)).match(member(path, part)).captured(1);
    };
    int const fixtureXfs = xfCount();
    {
        XlsxUpdate u(path);
        int tb = u.sheet(QStringLiteral("TB"));
        writeFigures(u, tb, 2);
        writeFigures(u, tb, 10);   // the same two formats asked for again
        u.close();
    }
    // Two calls to writeFigures ask for the title and amount formats twice, yet only two formats
    // are added.
    EXPECT_EQ(xfCount(), fixtureXfs + 2);
    QString const styles = member(path, QStringLiteral("xl/styles.xml"));
    EXPECT_EQ(styles.count(QStringLiteral("formatCode=\"#,##0.000\"")), 1);
    QString const tbPart = QStringLiteral("xl/worksheets/sheet4.xml");
    // Row 10's title lands in A11 and carries the same style number as row 2's title in A3.
    EXPECT_EQ(styleOf(tbPart, QStringLiteral("A11")), styleOf(tbPart, QStringLiteral("A3")));

    auto const afterFirst = storedMembers(path);
    {
        XlsxUpdate u(path);
        writeFigures(u, u.sheet(QStringLiteral("Notes")), 5);
        u.close();
    }
    // A second export with the same formats leaves styles.xml unchanged and rewrites only the
    // Notes sheet.
    EXPECT_EQ(member(path, QStringLiteral("xl/styles.xml")), styles);
    EXPECT_EQ(changedMembers(afterFirst, storedMembers(path)), QStringList({"xl/worksheets/sheet2.xml"}));
    QString const notesPart = QStringLiteral("xl/worksheets/sheet2.xml");
    EXPECT_EQ(styleOf(notesPart, QStringLiteral("A6")), styleOf(tbPart, QStringLiteral("A3")));
    EXPECT_EQ(styleOf(notesPart, QStringLiteral("B7")), styleOf(tbPart, QStringLiteral("B4")));
    // The title and amount formats stay distinct from each other.
    EXPECT_NE(styleOf(notesPart, QStringLiteral("A6")), styleOf(notesPart, QStringLiteral("B7")));

    // A format the workbook lacks is still added.
    {
        XlsxUpdate u(path);
        // A percent format that the workbook lacks adds exactly one more cell format.
        u.writeNumber(u.sheet(QStringLiteral("Notes")), 9, 0, 1, u.style({.numberFormat = QStringLiteral("0.0%")}));
        u.close();
    }
    EXPECT_EQ(xfCount(), fixtureXfs + 3);
}

TEST_F(XlsxUpdateTest, AnUnreadableFileIsRefusedAndLeftAsItWas)
{
    QString notZip = dir.filePath(QStringLiteral("notes.xlsx"));
    {
        QFile f(notZip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PK\x03\x04 but no more");
    }
    // The file starts like a zip but holds nothing more. The braces build a temporary, which the
    // macro expects to throw.
    EXPECT_THROW(XlsxUpdate{notZip}, ReportError);
    QFile f(notZip);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The refused file keeps its exact bytes.
    EXPECT_EQ(f.readAll(), QByteArray("PK\x03\x04 but no more"));
    EXPECT_THROW(XlsxUpdate{dir.filePath(QStringLiteral("missing.xlsx"))}, ReportError);
}
