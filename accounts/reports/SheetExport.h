#pragma once
// A table of figures written to a workbook (.xlsx) the way the reports export them: heading
// lines from row 2, column titles on row 5, data from row 8, or, added to an existing
// workbook, from a chosen row of a chosen sheet.

#include "db/Money.h"

#include <QDate>
#include <QList>
#include <QRgb>
#include <QStringList>
#include <variant>
#include <vector>

namespace orbalt::accounts::reports {

using db::Money;

struct SpreadsheetTarget {
    QString fileName;                       // ".xlsx" is added when it has no extension
    bool addToExisting = false;             // keep the workbook's other sheets and cells
    QString sheetName;                      // with addToExisting: the sheet to add to or create
    int rowNo = 8;                          // with addToExisting: first data row (1-based)
};

// The workbook's path for a file name as typed.
QString workbookPath(QString const& fileName);

// A cell: blank, text, amount or date.
using SheetCell = std::variant<std::monostate, QString, Money, QDate>;

struct SheetLine {
    std::vector<SheetCell> cells;
    bool groupTotal = false;                // a group's sum line, on yellow
};

struct SheetLayout {
    QStringList heading;                    // rows 2, 3, …
    QStringList titles;                     // row 5
    int titleRotation = 45;
    QRgb titleBackground = qRgb(255, 255, 0);
    double columnWidth = 20;                // 0: fitted to the longest text
    QList<int> maximaColumns;               // under the data: each of these columns' largest value
    bool sheetFromFileName = true;          // a new sheet is named after the file, else "Sheet1"
};

// Writes the workbook; throws report::ReportError when it cannot be read or written (the file
// is then left as it was).
void writeSheet(SheetLayout const& layout, std::vector<SheetLine> const& lines, SpreadsheetTarget const& target);

} // namespace orbalt::accounts::reports
