/*
 * Turns summary expressions into running totals over result rows, and gives values their display
 * text. The SummaryTotals constructor parses each non-blank expression once and resolves its
 * column by name. add then folds one row at a time into every total, and text reads a total out,
 * so rows never have to be held together. evaluateSummary runs that same path over a whole
 * in-memory result for one expression.
 */
#include "Summary.h"

#include <QRegularExpression>

namespace orbalt::builder {

QString displayText(QVariant const& value)
{
    if (value.isNull())
        return {};
    // Reals get three decimals, e.g. 0.05 shows as 0.050. Integers and text go through toString as
    // they are.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'f', 3);
    return value.toString();
}

SummaryTotals::SummaryTotals(Summary const& summary, QStringList const& columns)
{
    // Accepts a function name, optionally followed by a bracketed argument that may be
    // double-quoted, e.g. sum( "Acc_FBal" ). Anything else, such as Acc_FBal * 2, does not match.
    static QRegularExpression const form(QStringLiteral(R"re(^(sum|avg|min|max|count)\s*(?:\(\s*"?([^()"]*?)"?\s*\))?$)re"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < SummaryCount; ++i) {
        Total& t = m_totals[i];
        t.expression = summary.expressions[i].trimmed();
        if (t.expression.isEmpty())
            continue;
        auto m = form.match(t.expression);
        t.function = m.captured(1).toLower();
        t.argument = m.captured(2).trimmed();
        // A failed match leaves function empty, so both refusals land here. Only COUNT may go
        // without an argument.
        if (!m.hasMatch() || (t.function != u"count" && t.argument.isEmpty()))
            throw db::EngineError(db::ErrorCode::General,
                                  QStringLiteral("Expression \"%1\": use SUM, AVG, MIN or MAX of a column, or COUNT").arg(t.expression));
        // Bare COUNT and COUNT(*) keep column -1 and count every row, nulls included.
        if (t.function == u"count" && (t.argument.isEmpty() || t.argument == u"*"))
            continue;
        for (int c = 0; c < columns.size() && t.column < 0; ++c)
            if (columns[c].compare(t.argument, Qt::CaseInsensitive) == 0)
                t.column = c;
        if (t.column < 0)
            throw db::EngineError(db::ErrorCode::General,
                                  QStringLiteral("Expression \"%1\": the result has no column %2").arg(t.expression, t.argument));
    }
}

void SummaryTotals::add(QVariantList const& row)
{
    for (Total& t : m_totals) {
        if (t.function.isEmpty())
            continue;
        // A column of -1 is reached only by COUNT and COUNT(*), since any other expression either
        // resolved a column or threw in the constructor.
        if (t.column < 0) {
            ++t.count;
            continue;
        }
        QVariant const& v = row[t.column];
        // Nulls are skipped by every column function, so AVG divides by the number of non-null
        // values and COUNT(col) counts only those.
        if (v.isNull())
            continue;
        ++t.count;
        if (t.function == u"count")
            continue;
        bool ok = false;
        double const d = v.toDouble(&ok);
        if (!ok)
            throw db::EngineError(db::ErrorCode::General,
                                  QStringLiteral("Expression \"%1\": %2 is not a number").arg(t.expression, t.argument));
        t.sum += d;
        t.low = t.low ? std::min(*t.low, d) : d;
        t.high = t.high ? std::max(*t.high, d) : d;
    }
}

QString SummaryTotals::text(int i) const
{
    Total const& t = m_totals[i];
    if (t.function.isEmpty())
        return {};
    if (t.function == u"count")
        return QString::number(t.count);
    // With no numeric value seen, AVG, MIN and MAX show 0.000 rather than an empty text.
    double const value = t.function == u"sum"   ? t.sum
                         : t.function == u"avg" ? (t.count ? t.sum / double(t.count) : 0)
                         : t.function == u"min" ? t.low.value_or(0)
                                                : t.high.value_or(0);
    return QString::number(value, 'f', 3);
}

QString evaluateSummary(QString const& expression, QueryResult const& result)
{
    Summary one;
    one.expressions[0] = expression;
    SummaryTotals totals(one, result.columns);
    for (auto const& row : result.rows)
        totals.add(row);
    return totals.text(0);
}

} // namespace orbalt::builder
