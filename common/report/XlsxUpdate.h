#pragma once
// Cells added to an existing workbook. Only the parts that must change are rewritten: the
// sheet written to, the styles (formats the workbook lacks are appended, identical ones reused,
// old ones keep their numbers) and, for a new sheet, the workbook's sheet list, relationships and content types. Every other part —
// other sheets, defined names, merged cells, pictures — is copied byte for byte.

#include "Xlsx.h"

namespace orbalt::report {

class XlsxUpdate : public XlsxOutput {
public:
    // Reads the workbook's structure; throws ReportError when it is not a readable workbook.
    explicit XlsxUpdate(QString path);
    ~XlsxUpdate() override;
    XlsxUpdate(XlsxUpdate const&) = delete;
    XlsxUpdate& operator=(XlsxUpdate const&) = delete;

    // The sheet of that name (any case); a new one, added last, when the workbook has none.
    int sheet(QString const& name);
    bool isNewSheet(int sheet) const;

    int style(CellStyle const& s) override;
    void writeNumber(int sheet, int row, int column, double value, int style = 0) override;
    void writeText(int sheet, int row, int column, QString const& text, int style = 0) override;
    void writeBlank(int sheet, int row, int column, int style) override;
    void writeFormula(int sheet, int row, int column, QString const& expression, double result, int style = 0) override;
    // New sheets only: an existing sheet keeps its own widths.
    void setColumnWidth(int sheet, int firstColumn, int lastColumn, double width) override;
    // Writes the changed parts; the file is replaced in one step. Throws ReportError.
    void close() override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace orbalt::report
