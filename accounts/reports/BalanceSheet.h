#pragma once
// The balance sheet as figures: the balance-sheet accounts that the chart places in a group
// and a position, in that order, each with its ending balance as a debit or a credit; a
// subtotal after each run of accounts with the same group name; the grand totals; and the
// retained earnings of the month (WorkP).

#include "TrialBalance.h"   // CostRange, Sums

#include <optional>
#include <vector>

namespace orbalt::accounts::reports {

struct BalanceSheetQuery {
    QString fromAcc = QStringLiteral("1");
    QString toAcc = QStringLiteral("99999");
    QDate fromDate;                         // null: from the very beginning
    QDate toDate = QDate(2100, 1, 1);
    std::optional<CostRange> costRange;     // the account's cost centre; nullopt: not filtered
    bool endOfYear = false;                 // the retained-earnings account shows its own balance
    Money periodResult;                     // what it shows during the year (PeriodResults)
};

struct BalanceSheetRow {
    QString accNo, name, kind, nature, groupName;
    qint64 group = 0, order = 0;
    Money fbal;                             // Acc_FBal, the only opening counted
    Sums period;                            // movement inside the range (Master: rolled up)
    Money endDebit, endCredit;
    bool profitAndLoss = false;             // the retained-earnings account showing the period's result
    bool isCredit() const { return isCreditNature(nature); }
    Money openDebit() const { return isCredit() ? Money() : fbal; }
    Money openCredit() const { return isCredit() ? fbal : Money(); }
};

// The subtotal line after the last row of a group.
struct BalanceSheetGroup {
    QString name;
    int lastRow = 0;                        // index into rows
    Money debit, credit;
    Money net() const { return debit > credit ? debit - credit : credit - debit; }
};

struct BalanceSheet {
    BalanceSheetQuery query;
    std::vector<BalanceSheetRow> rows;      // by group, then position
    std::vector<BalanceSheetGroup> groups;  // in row order
    Money totalDebit, totalCredit;
    std::optional<int> month;               // the WorkP row asked for; none: the last row
    QString retainedAccount;                // AccN of that row; empty without one
    Money retainedEarnings;                 // its Profit − Begin + Ending
    Money net() const { return totalCredit - totalDebit; }
};

// Reads the chart, the groups and WorkP, and the journal with one grouped query.
BalanceSheet computeBalanceSheet(db::Database& db, BalanceSheetQuery const& query);

// The month whose WorkP row counts: the To date's, when both dates fall in one calendar year.
std::optional<int> retainedEarningsMonth(QDate from, QDate to);

} // namespace orbalt::accounts::reports
