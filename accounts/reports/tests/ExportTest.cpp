/*
 * Trial-balance spreadsheet export tests, run once per database engine. Most build the small
 * books, compute the trial balance from 1 Feb to 31 Dec 2004 and write it with exportTrialBalance.
 * They then read the workbook back with readXlsx and check cells by zero-based row and column.
 * They cover the layout of a new file, adding a sheet to or writing into an existing workbook, and
 * refusing a file that is not a workbook.
 */
#include "Books.h"

#include "TrialBalanceExport.h"

#include "report/PdfOutput.h"
#include "report/Xlsx.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace orbalt::accounts::reports;
using orbalt::report::XlsxCell;
using orbalt::report::XlsxSheet;
using orbalt::report::readXlsx;

namespace {

class ExportTest : public orbalt::test::BooksTest {
protected:
    // Starting in February puts vouchers 1 and 2 into the opening balances; for example, 1101
    // opens at 15000 + 4200 = 19200.
    TrialBalance february()
    {
        TrialBalanceQuery q;
        q.fromDate = QDate(2004, 2, 1);
        q.toDate = QDate(2004, 12, 31);
        return computeTrialBalance(year(), q);
    }
    // A row of a sheet as texts: numbers with three decimals, blanks empty.
    static QStringList rowTexts(XlsxSheet const& s, int row)
    {
        QStringList out;
        // Ten columns: column 9 holds a date serial printed without decimals, and the others get
        // three decimals. A missing cell gives an empty text.
        for (int c = 0; c < 10; ++c) {
            XlsxCell const* cell = s.cell(row, c);
            out << (!cell                                  ? QString()
                    : cell->kind == XlsxCell::Kind::Text    ? cell->text
                                                            : QString::number(cell->number, 'f', c == 9 ? 0 : 3));
        }
        return out;
    }
};

} // namespace

TEST_P(ExportTest, LayoutOfANewWorkbook)
{
    smallBooks();
    TrialBalance tb = february();
    QString file = root().tempPath(QStringLiteral("tb-feb"));
    // Only a base path is given; the workbook read back carries ".xlsx" and its sheet is named
    // after the base name.
    exportTrialBalance(tb, {file});
    auto sheets = readXlsx(file + QStringLiteral(".xlsx"));
    ASSERT_EQ(sheets.size(), 1u);
    XlsxSheet const& s = sheets[0];
    EXPECT_EQ(s.name, QStringLiteral("tb-feb"));
    EXPECT_EQ(s.cell(1, 0)->text, QStringLiteral("Trial Balance"));
    EXPECT_EQ(s.cell(2, 0)->text, QStringLiteral("From Date 01/02/2004"));
    EXPECT_EQ(s.cell(3, 0)->text, QStringLiteral("To Date 31/12/2004"));
    // Row 4 holds the column titles; rows 5 and 6 are not checked.
    EXPECT_EQ(rowTexts(s, 4), QStringList({"* acc_No *", "* Acc_Aname *", "* Acc_Kind *", "Opening Bal(D)", "Opening Bal(C)",
                                           "* sd *", "* sc *", "Ending Balance(D)", "Ending Balance(C)", "* Mgd *"}));
    // Every account from row 8, Masters and hidden branches too; blank where the query is empty.
    ASSERT_EQ(s.rowCount(), 7 + int(tb.rows.size()) + 1);
    // Rows follow account numbers as text: 1, 100, 11, 1101, 1102, 12, 1201, 2, 21, 22 …, so 1101
    // is the fourth data row and 1201 the seventh.
    EXPECT_EQ(rowTexts(s, 7).mid(0, 3), QStringList({"1", "Assets", "Master"}));
    // Dates are spreadsheet serials, counted in days from 30 Dec 1899.
    double feb3 = QDate(1899, 12, 30).daysTo(QDate(2004, 2, 3));
    double feb10 = QDate(1899, 12, 30).daysTo(QDate(2004, 2, 10));
    // For 1101 the opening is 19200, the period credits are 3000 + 3000 + 100 + 50 = 6150, and the
    // ending is 13050. The date column holds 3 Feb, its earliest line in the period.
    EXPECT_EQ(rowTexts(s, 7 + 3), QStringList({"1101", "Main Cash Box", "Branch", "19200.000", "", "", "6150.000", "13050.000", "",
                                               QString::number(feb3, 'f', 0)}));
    EXPECT_EQ(rowTexts(s, 7 + 6), QStringList({"1201", "Customer Alpha", "Branch", "0.000", "", "500.000", "", "500.000", "",
                                               QString::number(feb10, 'f', 0)}));
    // A credit account: opening on the credit side; no movement: sums blank, ending credit 0 counts.
    EXPECT_EQ(rowTexts(s, 7 + 8), QStringList({"21", "Capital", "Branch", "", "60000.000", "", "", "", "60000.000", ""}));
    double mar1 = QDate(1899, 12, 30).daysTo(QDate(2004, 3, 1));
    // 22 is credit-natured, but its 3000 repayment exceeds the 1000 opening, so it ends 2000 on
    // the debit side.
    EXPECT_EQ(rowTexts(s, 7 + 9), QStringList({"22", "Bank Loan", "Branch", "", "1000.000", "3000.000", "", "2000.000", "",
                                               QString::number(mar1, 'f', 0)}));
    // Under the amounts: each column's largest value.
    int last = 7 + int(tb.rows.size());
    // The max row sits just past the data. On the 1-based sheet the data fills rows 8 to last, so
    // the formula covers exactly those rows.
    XlsxCell const* maxOpening = s.cell(last, 3);
    ASSERT_TRUE(maxOpening);
    EXPECT_EQ(maxOpening->kind, XlsxCell::Kind::Formula);
    EXPECT_EQ(maxOpening->text, QStringLiteral("MAX(D8:D%1)").arg(last));
    // 63700 is account 1's opening: 61000, plus January's 4200 into 1101, less 1500 out of 1102.
    EXPECT_DOUBLE_EQ(maxOpening->number, 63700);
    // 6950 is account 1's period credit: 1101's 6150 plus 1102's 800.
    EXPECT_DOUBLE_EQ(s.cell(last, 6)->number, 6950);
    EXPECT_FALSE(s.cell(last, 0));
}

TEST_P(ExportTest, AddingToAnExistingWorkbookKeepsItsSheets)
{
    smallBooks();
    QString path = root().tempPath(QStringLiteral("books.xlsx"));
    {
        orbalt::report::XlsxWriter w(path);
        // The workbook is built first with two sheets; one has a cell at row 40, well below where
        // the export later writes.
        int budget = w.addSheet(QStringLiteral("Budget"));
        w.writeText(budget, 0, 0, QStringLiteral("Budget 2004"));
        w.writeNumber(budget, 1, 1, 12345.5);
        w.writeNumber(budget, 40, 0, 7);
        int notes = w.addSheet(QStringLiteral("Notes"));
        w.writeText(notes, 0, 0, QStringLiteral("ملاحظات"));
        w.close();
    }
    TrialBalance tb = february();
    // A sheet of its own, data from row 3.
    exportTrialBalance(tb, {path, true, QStringLiteral("TB"), 3});
    auto sheets = readXlsx(path);
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("Budget"));
    EXPECT_DOUBLE_EQ(sheets[0].cell(1, 1)->number, 12345.5);
    EXPECT_EQ(sheets[1].cell(0, 0)->text, QStringLiteral("ملاحظات"));
    EXPECT_EQ(sheets[2].name, QStringLiteral("TB"));
    EXPECT_EQ(sheets[2].cell(2, 0)->text, QStringLiteral("1"));
    EXPECT_EQ(sheets[2].cell(2 + 3, 0)->text, QStringLiteral("1101"));

    // Rows added to an existing sheet: its other cells stay.
    exportTrialBalance(tb, {path, true, QStringLiteral("budget"), 10});
    sheets = readXlsx(path);
    ASSERT_EQ(sheets.size(), 3u);
    XlsxSheet const& b = sheets[0];
    EXPECT_EQ(b.cell(0, 0)->text, QStringLiteral("Budget 2004"));
    EXPECT_DOUBLE_EQ(b.cell(1, 1)->number, 12345.5);
    EXPECT_EQ(b.cell(9, 0)->text, QStringLiteral("1"));
    // Index 14 in text order is 42, so row 9 + 14 holds it. Row 40 lies beyond the rows written
    // and keeps its 7.
    EXPECT_EQ(b.cell(9 + 14, 0)->text, QStringLiteral("42"));
    EXPECT_DOUBLE_EQ(b.cell(40, 0)->number, 7);
    EXPECT_EQ(sheets[2].cell(2, 0)->text, QStringLiteral("1"));
}

TEST_P(ExportTest, AnUnreadableWorkbookIsLeftAlone)
{
    QString path = root().tempPath(QStringLiteral("broken.xlsx"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a workbook");
    }
    TrialBalance tb = february();
    // The export throws ReportError instead of replacing the file; the bytes are checked after
    // both calls.
    EXPECT_THROW(exportTrialBalance(tb, {path, true, QStringLiteral("TB"), 8}), orbalt::report::ReportError);
    // A start row of 0 on a fresh path also throws.
    EXPECT_THROW(exportTrialBalance(tb, {root().tempPath(QStringLiteral("x.xlsx")), true, QStringLiteral("TB"), 0}),
                 orbalt::report::ReportError);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("not a workbook"));
}

// Each test runs once per engine listed by engines() and is named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, ExportTest, orbalt::test::engines(), orbalt::test::engineName);
