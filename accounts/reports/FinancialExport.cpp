/*
 * Writes the profit-and-loss or trading figures and the balance sheet through writeSheet. Each
 * export fills a SheetLayout (heading, column titles, formatting) and a list of SheetLine rows.
 * Profit-and-loss rows are the trial-balance rows, each with its number, its name and the six
 * amounts from exportedAmounts. Balance-sheet rows recompute each account's own balance and add a
 * sum line after each group's last row.
 */
#include "FinancialExport.h"

#include "TrialBalanceExport.h"

#include "report/Formats.h"

namespace orbalt::accounts::reports {

void exportProfitLoss(ProfitLoss const& pl, SpreadsheetTarget const& target)
{
    TrialBalance const& tb = pl.figures;
    SheetLayout layout;
    QString title = pl.kind == IncomeStatement::Trading ? QStringLiteral("TAccounts") : QStringLiteral("Profit & Loss");
    layout.heading = sheetHeading(title, tb.query.fromDate, tb.query.toDate);
    layout.titles = QStringList{"* acc_no *",     "* Acc_Aname *",  "Opening Bal(D)",    "Opening Bal(C)",
                                "Current Bal(D)", "Current Bal(C)", "Ending Balance(D)", "Ending Balance(C)"};
    // These are zero-based indexes of the six amount columns that follow the number and the name.
    layout.maximaColumns = {2, 3, 4, 5, 6, 7};
    std::vector<SheetLine> lines;
    lines.reserve(tb.rows.size());
    for (auto const& r : tb.rows) {
        SheetLine line{{r.accNo, r.name}};
        auto amounts = exportedAmounts(r);
        line.cells.insert(line.cells.end(), amounts.begin(), amounts.end());
        lines.push_back(std::move(line));
    }
    writeSheet(layout, lines, target);
}

void exportBalanceSheet(BalanceSheet const& bs, SpreadsheetTarget const& target)
{
    SheetLayout layout;
    layout.heading = {QStringLiteral("Balance Sheet"), QStringLiteral("To Date ") + report::dateText(bs.query.toDate)};
    layout.titles = QStringList{"* GroupName *", "* acc_No *", "Ending Bal(D)", "Ending Bal(C)"};
    layout.titleRotation = 35;
    layout.titleBackground = qRgb(192, 192, 192);
    layout.columnWidth = 0;
    layout.sheetFromFileName = false;
    std::vector<SheetLine> lines;
    // The iterator moves in step with the rows. This relies on groups being in row order with
    // lastRow rising.
    auto group = bs.groups.begin();
    Money groupDebit, groupCredit;
    for (int i = 0; i < int(bs.rows.size()); ++i) {
        BalanceSheetRow const& r = bs.rows[i];
        // Its own balance, whatever the retained-earnings rule prints.
        Money debitSide = r.period.debit + r.openDebit(), creditSide = r.period.credit + r.openCredit();
        // Equal sides fall to the credit column as a zero.
        bool debit = debitSide > creditSide;
        Money amount = debit ? debitSide - creditSide : creditSide - debitSide;
        lines.push_back({{r.groupName, r.accNo, debit ? SheetCell(amount) : SheetCell(), debit ? SheetCell() : SheetCell(amount)}});
        (debit ? groupDebit : groupCredit) += amount;
        if (group != bs.groups.end() && group->lastRow == i) {
            // The true flag marks the group's sum line.
            lines.push_back({{group->name, QString(), groupDebit, groupCredit}, true});
            // The sums are reset so the next group starts from zero.
            groupDebit = groupCredit = Money();
            ++group;
        }
    }
    writeSheet(layout, lines, target);
}

} // namespace orbalt::accounts::reports
