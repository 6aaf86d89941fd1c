/*
 * Picks the account class for the statement, runs the trial balance over it and sums the Branch
 * rows' period movement; PeriodResults carries results between runs.
 */
#include "ProfitLoss.h"

namespace orbalt::accounts::reports {

QString accountClass(IncomeStatement kind)
{
    return kind == IncomeStatement::Trading ? QStringLiteral("TAccount") : QStringLiteral("Profit and Loss");
}

ProfitLoss computeProfitLoss(db::Database& db, IncomeStatement kind, TrialBalanceQuery query)
{
    query.accountClass = accountClass(kind);
    ProfitLoss pl;
    pl.kind = kind;
    pl.figures = computeTrialBalance(db, query);
    for (TrialBalanceRow const& r : pl.figures.rows)
        if (r.kind == KindBranch)
            pl.periodResult += r.periodCredit - r.periodDebit;
    return pl;
}

void PeriodResults::start(IncomeStatement kind)
{
    if (kind == IncomeStatement::Trading)
        PeriodResult = Money();
}

void PeriodResults::accepted(IncomeStatement kind, QDate from, QDate to)
{
    TradingMode = kind == IncomeStatement::Trading;
    ResultFromDate = from;
    ResultToDate = to;
}

Money PeriodResults::record(ProfitLoss const& pl)
{
    // A trading result of 100 followed by a profit and loss result of 40 prints 140 with
    // ExcludeTrading off, since PeriodResult becomes 40 and then adds TradingResult.
    Money printed = pl.result();
    (TradingMode ? TradingResult : PeriodResult) = printed;
    if (!ExcludeTrading) {
        PeriodResult += TradingResult;
        printed = PeriodResult;
    }
    return printed;
}

} // namespace orbalt::accounts::reports
