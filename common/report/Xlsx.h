#pragma once
// Spreadsheet workbooks (.xlsx): reading what an existing workbook holds, and writing one
// through libxlsxwriter. The writer cannot edit a file, so adding to a workbook means reading
// its sheets and writing them again beside the new data.

#include "RowTable.h"

#include <QRgb>
#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace orbalt::report {

struct XlsxCell {
    enum class Kind { Number, Text, Bool, Formula };
    Kind kind = Kind::Text;
    double number = 0;              // Number, Bool (0/1), a Formula's cached numeric result
    QString text;                   // Text; a Formula's expression without "="
};

// What a sheet holds: cell values and formulas, and column widths. Styles are not kept.
struct XlsxSheet {
    QString name;
    std::map<std::pair<int, int>, XlsxCell> cells;   // (row, column), 0-based
    std::map<int, double> columnWidths;

    XlsxCell const* cell(int row, int column) const;
    int rowCount() const;           // last used row + 1
};

// Every sheet of a workbook in workbook order; throws ReportError when it cannot be read.
std::vector<XlsxSheet> readXlsx(QString const& path);

// "A1" style reference, 0-based row and column.
QString cellName(int row, int column);
// "AB12" -> row 11, column 27; false when it is not a cell reference.
bool parseCellName(QStringView ref, int& row, int& column);

// A sheet name Excel accepts: no []:*?/\ (replaced by "_"), at most 31 characters, not blank.
QString validSheetName(QString const& name);

enum class Border { None, Thin, Double, Thick };

struct CellStyle {
    QRgb background = 0;            // alpha 0: none
    QRgb fontColor = 0;             // alpha 0: automatic
    bool bold = false;
    int rotation = 0;               // degrees
    Border border = Border::None;
    QRgb borderColor = 0;           // alpha 0: automatic
    QString numberFormat;           // e.g. "0.000"; empty: general
};

// Where cells of a sheet go: a new workbook (XlsxWriter) or an existing one (XlsxUpdate).
class XlsxOutput {
public:
    virtual ~XlsxOutput() = default;
    virtual int style(CellStyle const& s) = 0;   // a format to pass to the writes below; 0 = none
    virtual void writeNumber(int sheet, int row, int column, double value, int style = 0) = 0;
    virtual void writeText(int sheet, int row, int column, QString const& text, int style = 0) = 0;
    virtual void writeBlank(int sheet, int row, int column, int style) = 0;
    // expression without "="; result is what a reader shows before recalculating
    virtual void writeFormula(int sheet, int row, int column, QString const& expression, double result, int style = 0) = 0;
    virtual void setColumnWidth(int sheet, int firstColumn, int lastColumn, double width) = 0;
    // Writes the file; throws ReportError on failure.
    virtual void close() = 0;
};

// A new workbook. Nothing appears at the path until close() succeeds; an existing file there
// is then replaced in one step.
class XlsxWriter : public XlsxOutput {
public:
    // RowByRow: each row goes to disk when the next one starts (the library's constant-memory
    // mode), so a sheet of any length takes flat memory; rows must then come in order.
    enum Mode { InMemory, RowByRow };
    explicit XlsxWriter(QString path, Mode mode = InMemory);
    ~XlsxWriter() override;
    XlsxWriter(XlsxWriter const&) = delete;
    XlsxWriter& operator=(XlsxWriter const&) = delete;

    // Returns the sheet's index; the name is made valid first.
    int addSheet(QString const& name);
    // Copies the values, formulas and column widths of a sheet read with readXlsx.
    int addSheet(XlsxSheet const& sheet);
    int style(CellStyle const& s) override;

    void writeNumber(int sheet, int row, int column, double value, int style = 0) override;
    void writeText(int sheet, int row, int column, QString const& text, int style = 0) override;
    void writeBlank(int sheet, int row, int column, int style) override;
    void writeFormula(int sheet, int row, int column, QString const& expression, double result, int style = 0) override;
    void setColumnWidth(int sheet, int firstColumn, int lastColumn, double width) override;
    void close() override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A workbook at path (replacing one there) with one sheet named after the table: the column
// names on the first row, one row per table row below; numbers as numbers, dates as dates.
// Throws ReportError when it cannot be written.
void writeRowTableXlsx(RowTable const& table, QString const& path);

} // namespace orbalt::report
