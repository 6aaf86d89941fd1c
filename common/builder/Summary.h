#pragma once
// What a result shows and sums: the summary line's expressions and the text of a value.

#include "QueryGuard.h"

namespace orbalt::builder {

// A summary expression over the result: SUM(col), AVG(col), MIN(col), MAX(col), COUNT or
// COUNT(col|*), case-insensitive; a blank expression gives an empty text. Throws EngineError
// (General) naming the expression when it is not one of these or names no column.
QString evaluateSummary(QString const& expression, QueryResult const& result);

// A value as the grid, the printed report and the CSV show it: real numbers (amounts among
// them) with three decimals, everything else as text.
QString displayText(QVariant const& value);

} // namespace orbalt::builder
