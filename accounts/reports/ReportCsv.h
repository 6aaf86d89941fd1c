#pragma once
// The reports as CSV text: amounts with three decimals and a dot, dates as YYYY-MM-DD.

#include "BalanceSheet.h"
#include "GeneralLedger.h"
#include "ProfitLoss.h"
#include "TrialBalance.h"

#include <QTextStream>

namespace orbalt::accounts::reports {

// Header, one row per printed account (Masters included) in report order, then the totals
// row "TOTAL,,," with the six totals.
void writeTrialBalanceCsv(TrialBalance const& tb, QTextStream& out);

// Header, then one row per journal line with its account and the running balance. Returns
// the number of lines written.
qint64 writeLedgerCsv(GeneralLedger& ledger, QTextStream& out);

// Header, one row per account (every row prints), then "TOTAL,,," with the six totals,
// "RESULT,,," with the result as printed and "PERIOD,,," with the period's movement.
void writeProfitLossCsv(ProfitLoss const& pl, Money result, QTextStream& out);

// Header "Line,BSGroup,GroupName,BSOrder,Acc_No,Acc_AName,EndingDebit,EndingCredit,Net";
// ACCOUNT rows in report order, a SUBTOTAL row after each group (sums and net), then TOTAL
// (net = credit − debit) and RETAINED (the WorkP account and its retained earnings).
void writeBalanceSheetCsv(BalanceSheet const& bs, QTextStream& out);

// A CSV field, quoted when it holds a comma, a quote or a line break.
QString csvField(QString const& text);

} // namespace orbalt::accounts::reports
