#pragma once
// A user report as printed: a title band (title, date), the result's columns and rows, and a
// summary band of up to four label-and-value pairs; options decide the date, grid lines and
// the page's orientation. Also the result as a spreadsheet.

#include "QueryGuard.h"
#include "ReportFiles.h"

#include "report/BandedReport.h"

namespace orbalt::builder {

class GridReport : public report::BandedReport {
public:
    // The summary's values are evaluated here; a bad expression throws EngineError.
    GridReport(QueryResult const& result, ReportOptions const& options, Summary const& summary,
               Qt::LayoutDirection direction = Qt::LeftToRight, QDate today = QDate::currentDate());

protected:
    bool nextRecord() override;

private:
    QueryResult const& m_result;
    std::vector<double> m_widths;
    int m_row = -1;
};

// The result in a new workbook at path, on a sheet named `sheet`, column names first.
void exportResult(QueryResult const& result, QString const& path, QString const& sheet);

// The workbook's file for a worksheet name: the name with ".xlsx" unless it already ends so.
QString workbookFile(QString const& sheetName);

} // namespace orbalt::builder
