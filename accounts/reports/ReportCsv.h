#pragma once
// The reports as CSV text: amounts with three decimals and a dot, dates as YYYY-MM-DD.

#include "GeneralLedger.h"
#include "TrialBalance.h"

#include <QTextStream>

namespace orbalt::accounts::reports {

// Header, one row per printed account (Masters included) in report order, then the totals
// row "TOTAL,,," with the six totals.
void writeTrialBalanceCsv(TrialBalance const& tb, QTextStream& out);

// Header, then one row per journal line with its account and the running balance. Returns
// the number of lines written.
qint64 writeLedgerCsv(GeneralLedger& ledger, QTextStream& out);

// A CSV field, quoted when it holds a comma, a quote or a line break.
QString csvField(QString const& text);

} // namespace orbalt::accounts::reports
