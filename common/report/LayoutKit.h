#pragma once
// Pieces the report layouts of both programs share: captions in both languages, the report's
// language and page header, caption-value pairs, columns given as a table, and a report over
// rows held in memory.

#include "BandedReport.h"

#include "i18n/Language.h"

#include <QDate>
#include <span>
#include <vector>

namespace orbalt::report {

// A printed text in English and Arabic.
struct Caption {
    char16_t const* en;
    char16_t const* ar;
    QString operator()(i18n::Language lang) const
    {
        return QString::fromUtf16(lang == i18n::Language::Arabic ? ar : en);
    }
};

// Direction, page caption, company, print date and date format of a report in a language.
void applyLanguage(ReportContext& context, i18n::Language lang, QString const& companyName, QDate printDate);

// Company name at the start of the band, print date and page number at its end (mirrored in
// Arabic). Returns the height used.
double addCompanyLine(Band& band, double width);

// A caption and, after it, its value (named `name`). Returns the x after the value.
double addCaptionValue(Band& band, QString const& name, double x, double y, double captionWidth, double valueWidth,
                       QString const& caption, bool leftToRightValue = true);

// What a column holds: text follows the language; numbers, codes and dates run left to right
// and mirror their place; amounts also keep their alignment, so that their digits line up.
enum class Cell { Text, Code, Amount };

// A column: x and width in millimetres inside the band.
struct Column {
    char16_t const* name;
    Caption title;
    double x, w;
    Cell cell = Cell::Text;
    Qt::Alignment align = Qt::AlignLeft;
};

// Titles of the columns at y, bold, with a rule under them; returns the y below the rule.
double addColumnTitles(Band& band, std::span<Column const> columns, i18n::Language lang, double y);
// One text per column at y; texts are cut to fit.
void addColumnCells(Band& band, std::span<Column const> columns, double y, double height);
// Texts of the columns in their order.
void setColumnCells(Band& band, std::span<Column const> columns, QStringList const& values);

// A report over rows kept by the caller (they must outlive the report).
template <class Row>
class RowsReport : public BandedReport {
public:
    RowsReport(std::vector<Row> const& rows, Orientation orientation, i18n::Language lang)
        : BandedReport(PageSetup{orientation}), m_rows(rows), m_language(lang)
    {
    }

protected:
    void beforeRender() override { m_at = -1; }
    bool nextRecord() override { return ++m_at < int(m_rows.size()); }
    Row const& row() const { return m_rows[m_at]; }
    int at() const { return m_at; }
    i18n::Language language() const { return m_language; }

    std::vector<Row> const& m_rows;

private:
    i18n::Language m_language;
    int m_at = -1;
};

} // namespace orbalt::report
