/*
 * Writes the trial balance, the profit and loss, the balance sheet and the general ledger as
 * comma-separated text to a QTextStream. Each writer puts out a fixed header line, then passes
 * each row as a list of strings to row(), which quotes each field through csvField and joins the
 * fields with commas. Amounts go through amount() and dates through date(). Label rows such as
 * TOTAL, RESULT and SUBTOTAL put their label in the first column, leave unused columns empty, and
 * may stop before the header's last column.
 */
#include "ReportCsv.h"

#include "report/RowTable.h"

namespace orbalt::accounts::reports {

namespace {

QString amount(Money m)
{
    return m.toString(false);
}

QString date(QDate d)
{
    // An invalid date, such as a null one, gives an empty field rather than text.
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

void row(QTextStream& out, QStringList const& fields)
{
    // Each field goes through csvField, so only fields holding a comma, a quote or a line break
    // are quoted. The line ends with a bare newline.
    QStringList quoted;
    quoted.reserve(fields.size());
    for (auto const& f : fields)
        quoted << csvField(f);
    out << quoted.join(u',') << '\n';
}

} // namespace

QString csvField(QString const& text)
{
    return report::csvField(text);
}

void writeTrialBalanceCsv(TrialBalance const& tb, QTextStream& out)
{
    out << "Acc_No,Acc_AName,Acc_Kind,OpeningDebit,OpeningCredit,PeriodDebit,PeriodCredit,EndingDebit,EndingCredit,LastDate\n";
    // Rows whose printed flag is false are skipped. These are the same rows the printed trial
    // balance hides, so the CSV matches the page.
    for (auto const& r : tb.rows)
        if (r.printed)
            row(out, {r.accNo, r.name, r.kind, amount(r.openDebit), amount(r.openCredit), amount(r.periodDebit),
                      amount(r.periodCredit), amount(r.endDebit), amount(r.endCredit), date(r.period.last)});
    // The totals row has no LastDate field, so it has one field fewer than the header.
    auto const& t = tb.totals;
    row(out, {QStringLiteral("TOTAL"), {}, {}, amount(t.openDebit), amount(t.openCredit), amount(t.periodDebit),
              amount(t.periodCredit), amount(t.endDebit), amount(t.endCredit)});
}

void writeProfitLossCsv(ProfitLoss const& pl, Money result, QTextStream& out)
{
    out << "Acc_No,Acc_AName,Acc_Kind,OpeningDebit,OpeningCredit,PeriodDebit,PeriodCredit,EndingDebit,EndingCredit\n";
    // Every row is written here; there is no printed filter as in the trial balance.
    for (auto const& r : pl.figures.rows)
        row(out, {r.accNo, r.name, r.kind, amount(r.openDebit), amount(r.openCredit), amount(r.periodDebit), amount(r.periodCredit),
                  amount(r.endDebit), amount(r.endCredit)});
    auto const& t = pl.figures.totals;
    row(out, {QStringLiteral("TOTAL"), {}, {}, amount(t.openDebit), amount(t.openCredit), amount(t.periodDebit),
              amount(t.periodCredit), amount(t.endDebit), amount(t.endCredit)});
    // The RESULT amount comes from the caller, while PERIOD uses the figures' own periodResult.
    // Both put their amount in the fourth column.
    row(out, {QStringLiteral("RESULT"), {}, {}, amount(result)});
    row(out, {QStringLiteral("PERIOD"), {}, {}, amount(pl.periodResult)});
}

void writeBalanceSheetCsv(BalanceSheet const& bs, QTextStream& out)
{
    out << "Line,BSGroup,GroupName,BSOrder,Acc_No,Acc_AName,EndingDebit,EndingCredit,Net\n";
    // group walks bs.groups alongside the rows, and only the group at the iterator is compared.
    // The groups must therefore be in ascending lastRow order, and a group whose lastRow is never
    // reached stops every later subtotal.
    auto group = bs.groups.begin();
    for (int i = 0; i < int(bs.rows.size()); ++i) {
        auto const& r = bs.rows[i];
        // A profit-and-loss row prints the fixed name "Profit & Loss" in place of the account
        // name. The Net column stays empty on account rows.
        row(out, {QStringLiteral("ACCOUNT"), QString::number(r.group), r.groupName, QString::number(r.order), r.accNo,
                  r.profitAndLoss ? QStringLiteral("Profit & Loss") : r.name, amount(r.endDebit), amount(r.endCredit), {}});
        // A subtotal follows the row whose index equals the current group's lastRow. For example,
        // groups ending at rows 2 and 5 print subtotals after the third and the sixth account
        // rows.
        if (group != bs.groups.end() && group->lastRow == i) {
            row(out, {QStringLiteral("SUBTOTAL"), {}, group->name, {}, {}, {}, amount(group->debit), amount(group->credit),
                      amount(group->net())});
            ++group;
        }
    }
    row(out, {QStringLiteral("TOTAL"), {}, {}, {}, {}, {}, amount(bs.totalDebit), amount(bs.totalCredit), amount(bs.net())});
    row(out, {QStringLiteral("RETAINED"), {}, {}, {}, bs.retainedAccount, {}, {}, {}, amount(bs.retainedEarnings)});
}

qint64 writeLedgerCsv(GeneralLedger& ledger, QTextStream& out)
{
    out << "Acc_No,Acc_AName,Gl_No,Gltr_Date,GlTr_D,GlTr_C,Balance,GlTr_Rem,Gltr_KindN,Gltr_KindD,Gl_Post\n";
    qint64 n = 0;
    // next() moves the ledger on, and account() and line() then describe the current journal line.
    // n counts the rows written and is the return value.
    while (ledger.next()) {
        auto const& a = ledger.account();
        auto const& l = ledger.line();
        // A null kindNo gives an empty field, and posted is written as True or False.
        row(out, {a.accNo, a.name, QString::number(l.glNo), date(l.date), amount(l.debit), amount(l.credit), amount(l.balance),
                  l.remark, l.kindNo.isNull() ? QString() : l.kindNo.toString(), l.kind,
                  l.posted ? QStringLiteral("True") : QStringLiteral("False")});
        ++n;
    }
    return n;
}

} // namespace orbalt::accounts::reports
