/*
 * Tests the grid report and the workbook export over a small two-row result holding a Latin and an
 * Arabic name. The report tests wrap a QueryResult in ResultRows and pass it to GridReport with
 * options and a summary. They render into a report::Document and look for its texts and page
 * items. The export test writes the rows to an .xlsx file and reads the file back.
 */
#include "builder/GridReport.h"

#include "report/Xlsx.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orbalt;
using namespace orbalt::builder;

namespace {

QueryResult sample()
{
    QueryResult r;
    r.columns = {QStringLiteral("Acc_No"), QStringLiteral("Acc_AName"), QStringLiteral("Acc_FBal")};
    r.rows.push_back({QStringLiteral("1"), QStringLiteral("Cash"), 123.45});
    r.rows.push_back({QStringLiteral("2"), QStringLiteral("الصندوق"), 0.5});
    return r;
}

} // namespace

TEST(GridReport, PrintsTitleDateColumnsRowsAndSummaryAsTheOptionsSay)
{
    QueryResult const r = sample();
    Summary s;
    // Only slot 1 of the summary is filled, and its sum over both rows, 123.45 + 0.5, must print
    // as 123.950.
    s.labels[1] = QStringLiteral("Total");
    s.expressions[1] = QStringLiteral("SUM(Acc_FBal)");
    QDate const day(2004, 3, 9);
    // The two cases flip every option between them (title, date, landscape and grid lines) as well
    // as the layout direction, so each option is checked both on and off.
    struct Case {
        ReportOptions options;
        Qt::LayoutDirection direction;
    } const cases[] = {
        {{QStringLiteral("Accounts"), true, true, true}, Qt::LeftToRight},
        {{QStringLiteral("الحسابات"), false, false, false}, Qt::RightToLeft},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.options.title.toStdString());
        ResultRows rows(r);
        GridReport rf(rows, c.options, s, c.direction, day);
        report::Document doc;
        // Two rows fit one page, so render must report exactly one page.
        ASSERT_EQ(rf.render(doc), 1);
        QStringList const texts = doc.texts();
        for (QString const& t : {c.options.title, QStringLiteral("Acc_AName"), QStringLiteral("Cash"), QStringLiteral("الصندوق"),
                                QStringLiteral("123.450"), QStringLiteral("Total"), QStringLiteral("123.950")})
            EXPECT_TRUE(texts.contains(t)) << t.toStdString();
        // The report day prints only when includeDate is set.
        EXPECT_EQ(texts.contains(QStringLiteral("09/03/2004")), c.options.includeDate);
        auto const& page = doc.pages().front();
        // Landscape is judged by the page size alone: wider than tall.
        EXPECT_EQ(page.size.width() > page.size.height(), c.options.landscape);
        // Grid lines show up as Box items on the page, and no Box appears without them.
        bool const hasBoxes = std::any_of(page.items.begin(), page.items.end(),
                                          [](report::PageItem const& i) { return i.kind == report::PageItem::Kind::Box; });
        EXPECT_EQ(hasBoxes, c.options.gridLines);
    }
    // Without expressions no summary prints; a bad one is refused before printing.
    ResultRows rows(r);
    // Default options and an empty summary: the label Total must not print.
    GridReport plain(rows, {}, Summary{}, Qt::LeftToRight, day);
    report::Document doc;
    plain.render(doc);
    EXPECT_FALSE(doc.texts().contains(QStringLiteral("Total")));
    s.expressions[0] = QStringLiteral("SUM(None)");
    ResultRows again(r);
    // Expressions are checked when GridReport is built, so SUM(None) throws in the constructor,
    // before any rendering.
    EXPECT_THROW(GridReport(again, {}, s), db::EngineError);
}

TEST(GridReport, ExportsTheResultToAWorkbookNamedBySheet)
{
    QTemporaryDir tmp;
    // workbookFile adds .xlsx only when the name does not already end in it, whatever the case.
    EXPECT_EQ(workbookFile(QStringLiteral("Chart")), QStringLiteral("Chart.xlsx"));
    EXPECT_EQ(workbookFile(QStringLiteral("Chart.XLSX")), QStringLiteral("Chart.XLSX"));
    QString const path = tmp.path() + u'/' + workbookFile(QStringLiteral("Chart"));
    QueryResult const r = sample();
    ResultRows rows(r);
    EXPECT_EQ(exportRows(rows, path, QStringLiteral("Chart")), 2);
    auto sheets = report::readXlsx(path);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("Chart"));
    // Three sheet rows: the header of column names and then the two data rows. exportRows counts
    // only the two data rows.
    EXPECT_EQ(sheets[0].rowCount(), 3);
    EXPECT_EQ(sheets[0].cell(0, 2)->text, QStringLiteral("Acc_FBal"));
    EXPECT_EQ(sheets[0].cell(2, 1)->text, QStringLiteral("الصندوق"));
    // An amount is written as a number cell, not as text.
    EXPECT_EQ(sheets[0].cell(1, 2)->kind, report::XlsxCell::Kind::Number);
    EXPECT_DOUBLE_EQ(sheets[0].cell(1, 2)->number, 123.45);
}

// Rows past the first 200 (read ahead to size the columns) and past a page still print, and
// the summary counts every one of them.
TEST(GridReport, PrintsEveryRowOfALongResultWithItsSummary)
{
    QueryResult r;
    r.columns = {QStringLiteral("No"), QStringLiteral("Amount")};
    // The amounts run from 0.5 to 225, so COUNT is 450, SUM is 0.5 × 450 × 451 / 2 = 50737.5, MIN
    // is 0.5 and AVG is 50737.5 / 450 = 112.75.
    for (int i = 1; i <= 450; ++i)
        r.rows.push_back({i, i * 0.5});
    Summary s;
    s.labels = {QStringLiteral("Rows"), QStringLiteral("Total"), QStringLiteral("Lowest"), QStringLiteral("Mean")};
    s.expressions = {QStringLiteral("COUNT"), QStringLiteral("SUM(Amount)"), QStringLiteral("MIN(Amount)"), QStringLiteral("AVG(Amount)")};
    ResultRows rows(r);
    GridReport rf(rows, {}, s);
    report::Document doc;
    // 450 rows must spill onto more than one page.
    EXPECT_GT(rf.render(doc), 1);
    QStringList const texts = doc.texts();
    for (QString const& t : {QStringLiteral("1"), QStringLiteral("201"), QStringLiteral("450"), QStringLiteral("225.000"),
                             QStringLiteral("50737.500"), QStringLiteral("0.500"), QStringLiteral("112.750")})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();
    EXPECT_EQ(texts.count(QStringLiteral("450")), 2);   // the last row and the count
}
