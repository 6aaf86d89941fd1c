#pragma once
// What the listing layouts share: a report over rows held in memory, the page header with the
// company line and the title, and columns given as a table (name, caption, place).

#include "ReportLayout.h"

#include <span>
#include <vector>

namespace orbalt::accounts::reports {

// What a column holds: text follows the language; numbers, codes and dates run left to right
// and mirror their place; amounts also keep their alignment, so that their digits line up.
enum class Cell { Text, Code, Amount };

// A column of a listing: x and width in millimetres inside the band.
struct ListColumn {
    char16_t const* name;
    Caption title;
    double x, w;
    Cell cell = Cell::Text;
    Qt::Alignment align = Qt::AlignLeft;
};

// Titles of the columns at y, bold, with a rule under them; returns the y below the rule.
double addColumnTitles(report::Band& band, std::span<ListColumn const> columns, Language lang, double y);
// One text per column at y; texts are cut to fit.
void addColumnCells(report::Band& band, std::span<ListColumn const> columns, double y, double height);
// Texts of the columns in their order.
void setColumnCells(report::Band& band, std::span<ListColumn const> columns, QStringList const& values);

// Company line, then the title centred under it; returns the height used.
double addTitleLines(report::Band& band, double width, QString const& title);

// Where the listings print "True"/"False" (Gl_Post, Rec_Post) as stored, in both languages.
inline QString yesNo(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// A listing over rows kept by the caller (they must outlive the report).
template <class Row>
class RowsReport : public report::BandedReport {
public:
    RowsReport(std::vector<Row> const& rows, report::Orientation orientation, LayoutOptions const& options)
        : BandedReport(report::PageSetup{orientation}), m_rows(rows), m_language(options.language)
    {
        applyLanguage(context(), options);
    }

protected:
    void beforeRender() override { m_at = -1; }
    bool nextRecord() override { return ++m_at < int(m_rows.size()); }
    Row const& row() const { return m_rows[m_at]; }
    int at() const { return m_at; }
    Language language() const { return m_language; }

    std::vector<Row> const& m_rows;

private:
    Language m_language;
    int m_at = -1;
};

} // namespace orbalt::accounts::reports
