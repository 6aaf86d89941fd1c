#pragma once
// What the listing layouts share: a report over rows held in memory, the page header with the
// company line and the title, and columns given as a table (name, caption, place).

#include "ReportLayout.h"

#include <span>
#include <vector>

namespace orbalt::accounts::reports {

using report::Cell;
using ListColumn = report::Column;
using report::addColumnCells;
using report::addColumnTitles;
using report::setColumnCells;

// Company line, then the title centred under it; returns the height used.
double addTitleLines(report::Band& band, double width, QString const& title);

// Where the listings print "True"/"False" (Gl_Post, Rec_Post) as stored, in both languages.
inline QString yesNo(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// A listing over rows kept by the caller (they must outlive the report).
template <class Row>
class RowsReport : public report::RowsReport<Row> {
public:
    RowsReport(std::vector<Row> const& rows, report::Orientation orientation, LayoutOptions const& options)
        : report::RowsReport<Row>(rows, orientation, options.language)
    {
        applyLanguage(this->context(), options);
    }
};

} // namespace orbalt::accounts::reports
