#pragma once
// What a result shows and sums: the summary line's expressions and the text of a value.

#include "QueryGuard.h"
#include "ReportFiles.h"

#include <optional>

namespace orbalt::builder {

// A summary expression over the result: SUM(col), AVG(col), MIN(col), MAX(col), COUNT or
// COUNT(col|*), case-insensitive; a blank expression gives an empty text. Throws EngineError
// (General) naming the expression when it is not one of these or names no column.
QString evaluateSummary(QString const& expression, QueryResult const& result);

// The summary line's values over rows that pass one at a time (a result too long to hold).
class SummaryTotals {
public:
    // Throws EngineError as evaluateSummary does for an expression it refuses.
    SummaryTotals(Summary const& summary, QStringList const& columns);
    // Throws EngineError when a summed column holds a value that is not a number.
    void add(QVariantList const& row);
    // The value of expression i (0-based); empty for a blank expression.
    QString text(int i) const;

private:
    struct Total {
        QString expression;
        QString function;        // sum, avg, min, max, count; empty: blank expression
        QString argument;
        int column = -1;         // -1: count of rows
        double sum = 0;
        std::optional<double> low, high;
        qint64 count = 0;
    };
    std::array<Total, SummaryCount> m_totals;
};

// A value as the grid, the printed report and the CSV show it: real numbers (amounts among
// them) with three decimals, everything else as text.
QString displayText(QVariant const& value);

} // namespace orbalt::builder
