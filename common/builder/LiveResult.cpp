/*
 * Decides whether a query's result may be edited in the grid, and writes one edited cell back to
 * its row. editTarget accepts only a plain single-table SELECT, maps each result column to a field
 * of that table, and requires every key field among the columns. writeCell converts the typed text
 * for the field with fieldValue and writes it through QueryGuard::writeField, keyed by that row's
 * key values. It changes the cached result only after exactly one row was written.
 */
#include "LiveResult.h"

#include "SqlText.h"

#include "db/Money.h"
#include "schema/Schema.h"

#include <QDate>
#include <QRegularExpression>

namespace orbalt::builder {

std::optional<EditTarget> editTarget(QString const& sql, QueryResult const& result)
{
    // SELECT <columns> FROM <table> [WHERE … | ORDER BY …]: no joins, groups, unions or
    // expressions; the columns themselves are checked against the table below.
    static QRegularExpression const plain(QStringLiteral(R"re(^\s*select\s+(?!distinct\b).+?\s+from\s+"?(\w+)"?\s*(?:(?:where|order\s+by)\b.*)?$)re"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Refuses joins, grouping and set operations, as well as a second table after a comma ("FROM
    // a, b"). It is matched against the text after the first "from" only, so the commas of the
    // column list do not count.
    static QRegularExpression const combined(QStringLiteral(R"re(\b(join|group\s+by|union|intersect|except|having)\b|,\s*"?\w+"?\s*(where|order|$))re"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString const statement = sqlShape(sql).statement;
    auto m = plain.match(statement);
    if (!m.hasMatch() || combined.match(statement.section(QRegularExpression(QStringLiteral(R"(\bfrom\b)"),
                                                                             QRegularExpression::CaseInsensitiveOption), 1)).hasMatch())
        return std::nullopt;
    EditTarget t;
    // The captured name may have been quoted; a name that is not a table of the data model ends
    // editing.
    t.table = schema::findTable(m.captured(1));
    if (!t.table || result.columns.isEmpty())
        return std::nullopt;
    // Every result column must be a field of the table itself, compared without regard to case.
    // "SELECT amount*2 AS x" yields a column x, which is no field, so that result is not editable.
    for (QString const& column : result.columns) {
        auto f = std::find_if(t.table->fields.begin(), t.table->fields.end(),
                              [&](db::FieldDef const& d) { return d.name.compare(column, Qt::CaseInsensitive) == 0; });
        if (f == t.table->fields.end())
            return std::nullopt;
        t.fields << &*f;
    }
    // Each key field is looked up by the field's own name among the mapped columns; keyColumns
    // keeps the key's order, which writeField pairs with table.primaryKey.
    for (QString const& key : t.table->primaryKey) {
        int const c = int(std::find_if(t.fields.begin(), t.fields.end(),
                                       [&](db::FieldDef const* f) { return f->name == key; }) - t.fields.begin());
        if (c >= t.fields.size())
            return std::nullopt;
        t.keyColumns << c;
    }
    return t;
}

namespace {

// The typed text as the field stores it, and as the result shows it.
std::pair<QVariant, QVariant> fieldValue(db::FieldDef const& f, QString const& text)
{
    // Parsing uses the trimmed text, while a text field keeps what was typed.
    QString const t = text.trimmed();
    // Clearing a non-text cell stores null and shows an empty cell; an empty text field stays an
    // empty string.
    if (t.isEmpty() && f.type != db::FieldType::Text)
        return {QVariant(), QVariant()};
    auto refuse = [&](char const* what) {
        return db::EngineError(db::ErrorCode::General, QStringLiteral("%1: \"%2\" is not %3").arg(f.name, text, QLatin1String(what)));
    };
    bool ok = false;
    switch (f.type) {
    case db::FieldType::Money: {
        // An amount is checked against the amount limit before anything is written. It is stored
        // as Money and shown as raw / Scale, matching the decimal the views show.
        auto m = db::Money::parse(t);
        if (!m)
            throw refuse("an amount");
        m->requireWithinLimit();
        return {QVariant::fromValue(*m), double(m->raw()) / double(db::Money::Scale)};
    }
    case db::FieldType::Integer:
    case db::FieldType::AutoInc: {
        qlonglong v = t.toLongLong(&ok);
        if (!ok)
            throw refuse("a whole number");
        return {v, v};
    }
    case db::FieldType::Number: {
        double v = t.toDouble(&ok);
        if (!ok)
            throw refuse("a number");
        return {v, v};
    }
    case db::FieldType::Date: {
        // Only ISO dates are accepted; a day that does not exist in its month is refused.
        QDate d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid())
            throw refuse("a date (YYYY-MM-DD)");
        return {d, d.toString(Qt::ISODate)};
    }
    case db::FieldType::Logical: {
        // Accepts 0, 1, true and false, the words in any case.
        if (t != u"0" && t != u"1" && t.compare(u"true", Qt::CaseInsensitive) != 0 && t.compare(u"false", Qt::CaseInsensitive) != 0)
            throw refuse("true or false");
        bool b = t == u"1" || t.compare(u"true", Qt::CaseInsensitive) == 0;
        return {b, b};
    }
    default: {
        // Example: with size 10, "Hello world!" is stored and shown as "Hello worl"; a size of 0
        // means no cut.
        QString v = f.size > 0 ? text.left(f.size) : text;   // a text field keeps its size
        return {v, v};
    }
    }
}

} // namespace

void writeCell(QueryGuard& guard, EditTarget const& target, QueryResult& result, int row, int column, QString const& text)
{
    // Key columns are refused because the key locates the row being written.
    if (!target.editable(column))
        throw db::EngineError(db::ErrorCode::General, QStringLiteral("A key field is not changed in the grid"));
    db::FieldDef const& field = *target.fields[column];
    auto [stored, shown] = fieldValue(field, text);
    QVariantList key;
    // The key values come from the cached row, as the result last read them.
    for (int k : target.keyColumns)
        key << result.rows[size_t(row)][k];
    // A count other than 1 means the key no longer names a row. The cached cell changes only after
    // the write succeeds, so a failed write leaves the grid as it was.
    if (guard.writeField(*target.table, field, stored, key) != 1)
        throw db::EngineError(db::ErrorCode::General, QStringLiteral("The record is no longer there; run the query again"));
    result.rows[size_t(row)][column] = shown;
}

} // namespace orbalt::builder
