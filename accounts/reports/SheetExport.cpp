/*
 * Writes a table of lines to an .xlsx workbook, either as a new file or into a sheet of an
 * existing one. writeSheet checks the target, opens an XlsxUpdate or an XlsxWriter behind the
 * shared XlsxOutput interface, and registers the cell styles. On a new sheet it also sets the
 * column widths and writes the heading and title rows. It then writes each cell by its variant
 * type, tracks the largest amount in each maxima column, and ends with a MAX formula row under the
 * data before closing.
 */
#include "SheetExport.h"

#include "report/Formats.h"
#include "report/PdfOutput.h"   // ReportError
#include "report/Xlsx.h"
#include "report/XlsxUpdate.h"

#include <QFileInfo>
#include <memory>
#include <optional>

namespace orbalt::accounts::reports {

using report::XlsxWriter;

namespace {

// These are zero-based row indices, as the writer takes them.
constexpr int HeaderRow = 1, TitleRow = 4, FirstDataRow = 7;   // rows 2, 5 and 8

double excelDate(QDate d)
{
    // Spreadsheet dates are day counts from the epoch on this line, so the day after it is 1.
    return double(QDate(1899, 12, 30).daysTo(d));
}

// Columns as wide as their longest title or text, for layouts that fit them.
std::vector<double> fittedWidths(SheetLayout const& layout, std::vector<SheetLine> const& lines)
{
    // Every column starts at width 10 and only ever grows.
    std::vector<double> widths(layout.titles.size(), 10);
    auto widen = [&widths](size_t c, qsizetype length) {
        if (c >= widths.size())
            widths.resize(c + 1, 10);
        // A 20-character title gives width 22; an amount counts as 14 characters, so it gives
        // width 16.
        widths[c] = std::max(widths[c], double(length) + 2);
    };
    for (int c = 0; c < layout.titles.size(); ++c)
        widen(c, layout.titles[c].size());
    for (auto const& line : lines)
        for (size_t c = 0; c < line.cells.size(); ++c)
            if (auto const* text = std::get_if<QString>(&line.cells[c]))
                widen(c, text->size());
            else if (std::holds_alternative<Money>(line.cells[c]))
                widen(c, 14);
    return widths;
}

} // namespace

QString workbookPath(QString const& fileName)
{
    // A name with any extension is kept as typed; only a name without one gets ".xlsx".
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".xlsx") : fileName;
}

void writeSheet(SheetLayout const& layout, std::vector<SheetLine> const& lines, SpreadsheetTarget const& target)
{
    if (target.fileName.trimmed().isEmpty())
        throw report::ReportError(QStringLiteral("Type the spreadsheet's File Name first"));
    QString path = workbookPath(target.fileName);
    // rowNo is checked only when adding to an existing workbook; a new workbook always starts its
    // data at FirstDataRow.
    if (target.addToExisting && target.rowNo < 1)
        throw report::ReportError(QStringLiteral("Row No must be 1 or more"));
    QString defaultName = layout.sheetFromFileName ? QFileInfo(path).completeBaseName() : QStringLiteral("Sheet1");
    // A typed sheet name is used only with addToExisting. validSheetName is applied to whichever
    // name is chosen.
    QString sheetName = report::validSheetName(target.addToExisting && !target.sheetName.trimmed().isEmpty() ? target.sheetName
                                                                                                           : defaultName);
    // An existing workbook is changed in place: only the sheet written to and the styles are
    // rewritten, so what we cannot read (names, merged cells, charts) survives.
    std::unique_ptr<report::XlsxOutput> out;
    int sheet = 0;
    bool newSheet = true;
    // With addToExisting but no such file, a new workbook is created. firstRow still comes from
    // rowNo in that case.
    if (target.addToExisting && QFileInfo::exists(path)) {
        auto update = std::make_unique<report::XlsxUpdate>(path);
        sheet = update->sheet(sheetName);
        // Headings, titles and widths are written only to a newly created sheet. Adding to an
        // existing sheet leaves its top rows and column widths as they were.
        newSheet = update->isNewSheet(sheet);
        out = std::move(update);
    } else {
        auto writer = std::make_unique<XlsxWriter>(path);
        sheet = writer->addSheet(sheetName);
        out = std::move(writer);
    }
    report::XlsxOutput& w = *out;
    // rowNo is 1-based, so the default of 8 becomes index 7, the same as FirstDataRow.
    int firstRow = target.addToExisting ? target.rowNo - 1 : FirstDataRow;

    QString const amountFormat = QStringLiteral("#,##0.000");
    // Each style is registered once, and the ids returned here are reused for every cell written
    // below.
    int header = w.style({.background = qRgb(0, 128, 0), .fontColor = qRgb(255, 255, 255), .bold = true});
    int title = w.style({.background = layout.titleBackground, .bold = true, .rotation = layout.titleRotation,
                         .border = report::Border::Double, .borderColor = qRgb(255, 0, 0)});
    int text = w.style({.border = report::Border::Double});
    int amount = w.style({.border = report::Border::Double, .numberFormat = amountFormat});
    int date = w.style({.border = report::Border::Double, .numberFormat = QStringLiteral("dd/mm/yyyy")});
    int group = w.style({.background = qRgb(255, 255, 0), .bold = true, .border = report::Border::Thin,
                         .borderColor = qRgb(255, 0, 0), .numberFormat = amountFormat});

    if (newSheet) {
        if (layout.columnWidth > 0) {
            // A fixed width is set on every titled column in a single call.
            w.setColumnWidth(sheet, 0, int(layout.titles.size()) - 1, layout.columnWidth);
        } else {
            auto widths = fittedWidths(layout, lines);
            for (int c = 0; c < int(widths.size()); ++c)
                w.setColumnWidth(sheet, c, c, widths[c]);
        }
        for (int i = 0; i < layout.heading.size(); ++i)
            w.writeText(sheet, HeaderRow + i, 0, layout.heading[i], header);
        for (int c = 0; c < layout.titles.size(); ++c)
            w.writeText(sheet, TitleRow, c, layout.titles[c], title);
    }

    std::vector<std::optional<Money>> maxima(layout.maximaColumns.size());
    int row = firstRow;
    for (auto const& line : lines) {
        for (int c = 0; c < int(line.cells.size()); ++c) {
            SheetCell const& cell = line.cells[c];
            if (auto const* t = std::get_if<QString>(&cell)) {
                w.writeText(sheet, row, c, *t, line.groupTotal ? group : text);
            } else if (auto const* m = std::get_if<Money>(&cell)) {
                w.writeNumber(sheet, row, c, m->toDouble(), line.groupTotal ? group : amount);
                int i = int(layout.maximaColumns.indexOf(c));
                // Group total lines are left out of the maxima, so the cached MAX value reflects
                // only ordinary lines.
                if (i >= 0 && !line.groupTotal && (!maxima[i] || *m > *maxima[i]))
                    maxima[i] = *m;
            } else if (auto const* d = std::get_if<QDate>(&cell); d && d->isValid()) {
                w.writeNumber(sheet, row, c, excelDate(*d), date);
            } else {
                w.writeBlank(sheet, row, c, line.groupTotal ? group : text);
            }
        }
        ++row;
    }
    for (int i = 0; i < int(layout.maximaColumns.size()); ++i) {
        int c = layout.maximaColumns[i];
        // The formula goes on the row after the last line. With no lines, the range shrinks to the
        // single cell at firstRow, such as C8:C8.
        QString range = report::cellName(firstRow, c) + u':' + report::cellName(qMax(firstRow, row - 1), c);
        // The computed maximum is stored as the formula's cached value, or 0 when the column had
        // no amount.
        w.writeFormula(sheet, row, c, QStringLiteral("MAX(%1)").arg(range), maxima[i] ? maxima[i]->toDouble() : 0.0, group);
    }
    w.close();
}

} // namespace orbalt::accounts::reports
