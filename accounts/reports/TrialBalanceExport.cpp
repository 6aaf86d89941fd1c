/*
 * Turns a computed TrialBalance into spreadsheet lines and hands them to writeSheet. Each line has
 * the account number, name, kind, the six amounts and then period.first.
 */
#include "TrialBalanceExport.h"

#include "report/Formats.h"

namespace orbalt::accounts::reports {

namespace {

SheetCell amountOrBlank(bool present, Money m)
{
    return present ? SheetCell(m) : SheetCell();
}

} // namespace

QStringList sheetHeading(QString const& title, QDate from, QDate to)
{
    return {title, QStringLiteral("From Date ") + report::dateText(from), QStringLiteral("To Date ") + report::dateText(to)};
}

std::vector<SheetCell> exportedAmounts(TrialBalanceRow const& r)
{
    Money debitSide = r.period.debit + r.openDebit, creditSide = r.period.credit + r.openCredit;
    // An ending balance whose two sides are equal goes to the credit column: debitSide 100 and
    // creditSide 100 give a blank debit cell and a credit cell of 0.
    return {amountOrBlank(!r.isCredit(), r.opening), amountOrBlank(r.isCredit(), r.opening),
            amountOrBlank(r.period.hasDebit, r.period.debit), amountOrBlank(r.period.hasCredit, r.period.credit),
            amountOrBlank(debitSide > creditSide, debitSide - creditSide), amountOrBlank(debitSide <= creditSide, creditSide - debitSide)};
}

void exportTrialBalance(TrialBalance const& tb, SpreadsheetTarget const& target)
{
    SheetLayout layout;
    layout.heading = sheetHeading(QStringLiteral("Trial Balance"), tb.query.fromDate, tb.query.toDate);
    layout.titles = QStringList{"* acc_No *",       "* Acc_Aname *",     "* Acc_Kind *",      "Opening Bal(D)", "Opening Bal(C)",
                                "* sd *",           "* sc *",            "Ending Balance(D)", "Ending Balance(C)", "* Mgd *"};
    // Indices 3 to 8 are the six amount cells, after the number, name and kind, which are the
    // columns that get a maximum line.
    layout.maximaColumns = {3, 4, 5, 6, 7, 8};
    std::vector<SheetLine> lines;
    lines.reserve(tb.rows.size());
    for (auto const& r : tb.rows) {
        SheetLine line{{r.accNo, r.name, r.kind}};
        auto amounts = exportedAmounts(r);
        line.cells.insert(line.cells.end(), amounts.begin(), amounts.end());
        line.cells.emplace_back(r.period.first);
        lines.push_back(std::move(line));
    }
    writeSheet(layout, lines, target);
}

} // namespace orbalt::accounts::reports
