#pragma once
// The trial balance as figures: for every account in a number range, its balance at the start
// of a date range, the movement inside it and the ending balance, each split into debit and
// credit, with the totals of the Branch accounts. Layouts and exports only present these.

#include "Rollup.h"

#include "db/Database.h"

#include <optional>
#include <vector>

namespace orbalt::accounts::reports {

struct CostRange {
    int from = 0, to = 0;
};

struct TrialBalanceQuery {
    QString fromAcc = QStringLiteral("1");
    QString toAcc = QStringLiteral("99999");
    QDate fromDate = QDate(1988, 1, 1);
    QDate toDate = QDate(2100, 1, 1);
    std::optional<CostRange> costRange;     // the account's cost centre; nullopt: not filtered
    bool printBranches = true;
    QString accountClass;                   // Acc_Bs of the accounts listed; empty: every class
};

struct TrialBalanceRow {
    QString accNo, name, kind, nature, upNo;
    QVariant costNo;
    Money fbal;                             // Acc_FBal
    Money opening;                          // balance at the start of the range, in the account's direction
    Sums period;                            // movement inside the range (Master: rolled up)
    Money openDebit, openCredit, periodDebit, periodCredit, endDebit, endCredit;
    bool printed = true;                    // false: a Branch hidden by the print-branches rule

    bool isMaster() const { return kind == KindMaster; }
    bool isCredit() const { return isCreditNature(nature); }
    // Rows that count in the totals: every row but the Masters, printed or not.
    bool counts() const { return !isMaster(); }
};

struct TrialBalanceTotals {
    Money openDebit, openCredit, periodDebit, periodCredit, endDebit, endCredit;
};

struct TrialBalance {
    TrialBalanceQuery query;
    std::vector<TrialBalanceRow> rows;      // ascending account number, compared as text
    TrialBalanceTotals totals;
};

// Reads the chart and the journal (one grouped query) and rolls Masters up in memory.
TrialBalance computeTrialBalance(db::Database& db, TrialBalanceQuery const& query);

} // namespace orbalt::accounts::reports
