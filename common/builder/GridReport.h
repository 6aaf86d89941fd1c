#pragma once
// A user report as printed: a title band (title, date), the result's columns and rows, and a
// summary band of up to four label-and-value pairs; options decide the date, grid lines and
// the page's orientation. Also the result as a spreadsheet. Both read their rows one at a time,
// so a result of any length is printed or exported in flat memory.

#include "QueryGuard.h"
#include "ReportFiles.h"
#include "RowSource.h"
#include "Summary.h"

#include <deque>

#include "report/BandedReport.h"

namespace orbalt::builder {

class GridReport : public report::BandedReport {
public:
    // A bad summary expression throws EngineError here; the rows are read while rendering
    // (the first 200 here already, to size the columns).
    GridReport(RowSource& rows, ReportOptions const& options, Summary const& summary,
               Qt::LayoutDirection direction = Qt::LeftToRight, QDate today = QDate::currentDate());

protected:
    bool nextRecord() override;

private:
    RowSource& m_rows;
    std::deque<QVariantList> m_ahead;   // read to size the columns, not printed yet
    QVariantList m_current;
    SummaryTotals m_totals;
    std::vector<double> m_widths;
};

// The rows in a new workbook at path, on a sheet named `sheet`, column names first; rows
// beyond a sheet's 1,048,576 go on to further sheets ("sheet (2)", ...). Written row by row
// (the writer's constant-memory mode). Returns the number of rows.
qint64 exportRows(RowSource& rows, QString const& path, QString const& sheet);

// The workbook's file for a worksheet name: the name with ".xlsx" unless it already ends so.
QString workbookFile(QString const& sheetName);

} // namespace orbalt::builder
