#include "Summary.h"

#include <QRegularExpression>

namespace orbalt::builder {

namespace {

int columnIndex(QueryResult const& result, QString const& name)
{
    for (int i = 0; i < result.columns.size(); ++i)
        if (result.columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

QString displayText(QVariant const& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'f', 3);
    return value.toString();
}

QString evaluateSummary(QString const& expression, QueryResult const& result)
{
    QString const text = expression.trimmed();
    if (text.isEmpty())
        return {};
    static QRegularExpression const form(QStringLiteral(R"re(^(sum|avg|min|max|count)\s*(?:\(\s*"?([^()"]*?)"?\s*\))?$)re"),
                                         QRegularExpression::CaseInsensitiveOption);
    auto m = form.match(text);
    QString const fn = m.captured(1).toLower();
    QString const arg = m.captured(2).trimmed();
    if (!m.hasMatch() || (fn != u"count" && arg.isEmpty()))
        throw db::EngineError(db::ErrorCode::General,
                              QStringLiteral("Expression \"%1\": use SUM, AVG, MIN or MAX of a column, or COUNT").arg(text));
    if (fn == u"count" && (arg.isEmpty() || arg == u"*"))
        return QString::number(result.rows.size());
    int const c = columnIndex(result, arg);
    if (c < 0)
        throw db::EngineError(db::ErrorCode::General, QStringLiteral("Expression \"%1\": the result has no column %2").arg(text, arg));
    if (fn == u"count")
        return QString::number(std::count_if(result.rows.begin(), result.rows.end(), [c](auto const& r) { return !r[c].isNull(); }));
    double sum = 0;
    std::optional<double> lo, hi;
    int n = 0;
    for (auto const& row : result.rows) {
        if (row[c].isNull())
            continue;
        bool ok = false;
        double v = row[c].toDouble(&ok);
        if (!ok)
            throw db::EngineError(db::ErrorCode::General, QStringLiteral("Expression \"%1\": %2 is not a number").arg(text, arg));
        sum += v;
        lo = lo ? std::min(*lo, v) : v;
        hi = hi ? std::max(*hi, v) : v;
        ++n;
    }
    double value = fn == u"sum" ? sum : fn == u"avg" ? (n ? sum / n : 0) : fn == u"min" ? lo.value_or(0) : hi.value_or(0);
    return QString::number(value, 'f', 3);
}

} // namespace orbalt::builder
