#include "ReportCsv.h"

namespace orbalt::accounts::reports {

namespace {

QString amount(Money m)
{
    return m.toString(false);
}

QString date(QDate d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

void row(QTextStream& out, QStringList const& fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (auto const& f : fields)
        quoted << csvField(f);
    out << quoted.join(u',') << '\n';
}

} // namespace

QString csvField(QString const& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

void writeTrialBalanceCsv(TrialBalance const& tb, QTextStream& out)
{
    out << "Acc_No,Acc_AName,Acc_Kind,OpeningDebit,OpeningCredit,PeriodDebit,PeriodCredit,EndingDebit,EndingCredit,LastDate\n";
    for (auto const& r : tb.rows)
        if (r.printed)
            row(out, {r.accNo, r.name, r.kind, amount(r.openDebit), amount(r.openCredit), amount(r.periodDebit),
                      amount(r.periodCredit), amount(r.endDebit), amount(r.endCredit), date(r.period.last)});
    auto const& t = tb.totals;
    row(out, {QStringLiteral("TOTAL"), {}, {}, amount(t.openDebit), amount(t.openCredit), amount(t.periodDebit),
              amount(t.periodCredit), amount(t.endDebit), amount(t.endCredit)});
}

qint64 writeLedgerCsv(GeneralLedger& ledger, QTextStream& out)
{
    out << "Acc_No,Acc_AName,Gl_No,Gltr_Date,GlTr_D,GlTr_C,Balance,GlTr_Rem,Gltr_KindN,Gltr_KindD,Gl_Post\n";
    qint64 n = 0;
    while (ledger.next()) {
        auto const& a = ledger.account();
        auto const& l = ledger.line();
        row(out, {a.accNo, a.name, QString::number(l.glNo), date(l.date), amount(l.debit), amount(l.credit), amount(l.balance),
                  l.remark, l.kindNo.isNull() ? QString() : l.kindNo.toString(), l.kind,
                  l.posted ? QStringLiteral("True") : QStringLiteral("False")});
        ++n;
    }
    return n;
}

} // namespace orbalt::accounts::reports
