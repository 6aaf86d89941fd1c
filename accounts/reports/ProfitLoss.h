#pragma once
// The profit and loss and the trading accounts as figures: the trial balance of one class of
// accounts ("Profit and Loss" or "TAccount"), its net result, and the results that a program
// session keeps from one run to the next for the balance sheet.

#include "TrialBalance.h"

namespace orbalt::accounts::reports {

enum class IncomeStatement { ProfitAndLoss, Trading };

// The Acc_Bs text of the accounts a statement lists.
QString accountClass(IncomeStatement kind);

struct ProfitLoss {
    IncomeStatement kind = IncomeStatement::ProfitAndLoss;
    TrialBalance figures;                   // every row prints; totals of the Branch rows
    Money periodResult;                     // credit minus debit movement of the Branch rows
    Money result() const { return figures.totals.endCredit - figures.totals.endDebit; }
};

// The query's range with the account class of `kind`; printBranches is not used.
ProfitLoss computeProfitLoss(db::Database& db, IncomeStatement kind, TrialBalanceQuery query);

// What the last runs leave for the balance sheet, for the program session; all zero at start.
struct PeriodResults {
    bool TradingMode = false;
    bool ExcludeTrading = false;            // "Disable TAccounts" as last shown or clicked
    QDate ResultFromDate, ResultToDate;
    Money PeriodResult;
    Money TradingResult;

    // A run starts: a trading run clears PeriodResult, even if the dialog is then cancelled.
    void start(IncomeStatement kind);
    // The run's dialog was accepted with these dates.
    void accepted(IncomeStatement kind, QDate from, QDate to);
    // The report printed its result: stores it and returns the result to print, which with
    // ExcludeTrading off includes the last trading result.
    Money record(ProfitLoss const& pl);
};

} // namespace orbalt::accounts::reports
