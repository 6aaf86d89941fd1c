/*
 * Builds the table and index statements shared by every engine, and converts values between the
 * programs' types and their stored form. The shared builders call the engine-specific virtuals
 * quote, columnType, caseInsensitive and boolLiteral, so a subclass supplies only spelling while
 * the statement shape stays here. toDb runs on values going into statements and fromDb on values
 * read back. Both return a null QVariant for null input and throw EngineError for values they
 * cannot accept.
 */
#include "Dialect.h"

#include "Database.h"
#include "Money.h"
#include "RecordLock.h"

#include <QDate>
#include <QDateTime>
#include <limits>

namespace orbalt::db {

// Builds one column clause: quoted name, engine type, then an optional DEFAULT and NOT NULL, in
// that order.
QString Dialect::columnSql(FieldDef const& field) const
{
    QString sql = quote(field.name) + u' ' + columnType(field);
    if (field.defaultValue.isValid())
        sql += QStringLiteral(" DEFAULT ") + defaultLiteral(field);
    if (field.required)
        sql += QStringLiteral(" NOT NULL");
    return sql;
}

// Only other holders of the table's record locks count, so the caller's own edits do not block its
// rebuild.
void Dialect::refuseWhileEdited(Database& db, TableDef const& table)
{
    if (db.locks().othersHold(table.name))
        throw EngineError(ErrorCode::TableBusy, QStringLiteral("Table %1 is being edited by another program").arg(table.name));
}

QString Dialect::defaultLiteral(FieldDef const& field) const
{
    QVariant const& v = field.defaultValue;
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Date:
    case FieldType::Timestamp:
        // Text, date and timestamp defaults become quoted literals with each single quote doubled,
        // so it's is written 'it''s'.
        return u'\'' + v.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
    case FieldType::Logical:
        return boolLiteral(v.toBool());
    case FieldType::Money:
        return QString::number(v.toLongLong());
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QString::number(v.toLongLong());
    case FieldType::Number:
        // Seventeen significant digits give back the same double when the literal is read.
        return QString::number(v.toDouble(), 'g', 17);
    }
    return QStringLiteral("NULL");
}

// Collects the column clauses, then the table constraints, and joins them one per line inside
// CREATE TABLE.
QString Dialect::createTableSql(TableDef const& table, QString const& asName) const
{
    QStringList parts;
    for (auto const& f : table.fields) {
        QString col = columnSql(f);
        // Primary-key columns are made NOT NULL even when the field is not required; the name
        // match ignores case.
        if (!f.required && table.primaryKey.contains(f.name, Qt::CaseInsensitive))
            col += QStringLiteral(" NOT NULL");
        parts << col;
    }
    auto quoteAll = [this](QStringList const& names) {
        QStringList q;
        for (auto const& n : names)
            q << quote(n);
        return q.join(QStringLiteral(", "));
    };
    if (!table.primaryKey.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(quoteAll(table.primaryKey));
    // Each field with a minimum gets a check named table_field_min that lets NULL through, so an
    // empty optional field never fails it.
    for (auto const& f : table.fields)
        if (f.minimum)
            parts << QStringLiteral("CONSTRAINT %1 CHECK (%2 IS NULL OR %2 >= %3)")
                         .arg(quote(table.name + u'_' + f.name + QStringLiteral("_min")), quote(f.name),
                              QString::number(*f.minimum, 'g', 17));
    // The link becomes a foreign key: a changed master key carries over to the details, and
    // deleting a master that still has details is refused.
    if (table.link)
        parts << QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4) "
                                "ON UPDATE CASCADE ON DELETE RESTRICT")
                     .arg(quote(table.name + u'_' + table.link->name), quoteAll(table.link->fields),
                          quote(table.link->masterTable), quoteAll(table.link->masterFields));
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n)")
        .arg(quote(asName.isEmpty() ? table.name : asName), parts.join(QStringLiteral(",\n  ")));
}

QStringList Dialect::createIndexSql(TableDef const& table) const
{
    QStringList out;
    for (auto const& idx : table.indexes) {
        QStringList cols;
        for (auto const& f : idx.fields) {
            // Only text has a case; a date or number in such an index is ordered as it is.
            auto const* def = table.field(f);
            // A field name the table does not define is treated as text.
            bool text = !def || def->type == FieldType::Text;
            cols << (idx.caseInsensitive && text ? caseInsensitive(quote(f)) : quote(f));
        }
        out << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                   .arg(quote(table.physicalIndexName(idx)), quote(table.name), cols.join(QStringLiteral(", ")));
    }
    // The engine numbers an autoincrement field from its highest value: without an index of
    // its own, every insert would read the whole table (a journal of a million lines).
    for (auto const& f : table.fields)
        if (f.type == FieldType::AutoInc)
            out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                       .arg(quote(table.name + u'_' + f.name + QStringLiteral("_seq")), quote(table.name), quote(f.name));
    return out;
}

// IF EXISTS makes dropping an absent index a no-op rather than an error.
QString Dialect::dropIndexSql(TableDef const& table, IndexDef const& index) const
{
    return QStringLiteral("DROP INDEX IF EXISTS %1").arg(quote(table.physicalIndexName(index)));
}

QVariant Dialect::toDb(FieldType type, QVariant const& value) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (type) {
    case FieldType::Text:
        return value.toString();
    case FieldType::Money: {
        // Every amount the engine stores passes here: none beyond the limit.
        if (value.canConvert<Money>() && value.metaType() == QMetaType::fromType<Money>())
            return QVariant(qlonglong(value.value<Money>().requireWithinLimit().raw()));
        // Text is parsed as an amount: blank text stores null, and text that does not parse is a
        // General error.
        if (value.metaType().id() == QMetaType::QString) {
            QString t = value.toString();
            if (t.trimmed().isEmpty())
                return QVariant();
            if (auto m = Money::parse(t))
                return QVariant(qlonglong(m->requireWithinLimit().raw()));
            throw EngineError(ErrorCode::General, QStringLiteral("'%1' is not a valid amount").arg(t));
        }
        // Any other value goes through a double, rounded to a whole raw count and range-checked.
        return QVariant(qlonglong(Money::fromDouble(value.toDouble()).requireWithinLimit().raw()));
    }
    case FieldType::Number:
        return value.toDouble();
    case FieldType::Integer:
    case FieldType::AutoInc:
        return value.toLongLong();
    case FieldType::Date: {
        // Accepts a QDate, the date part of a QDateTime, or ISO text; an unreadable value is null
        // when blank and a General error otherwise, and a valid date is stored as yyyy-MM-dd text.
        QDate d = value.metaType().id() == QMetaType::QDate ? value.toDate()
                  : value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().date()
                  : QDate::fromString(value.toString(), Qt::ISODate);
        if (!d.isValid()) {
            if (value.toString().trimmed().isEmpty())
                return QVariant();
            throw EngineError(ErrorCode::General, QStringLiteral("'%1' is not a valid date").arg(value.toString()));
        }
        return d.toString(Qt::ISODate);
    }
    case FieldType::Timestamp: {
        QDateTime t = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime()
                                                                     : QDateTime::fromString(value.toString(), Qt::ISODate);
        // Unlike a date, an unreadable timestamp is stored as null without an error.
        return t.isValid() ? QVariant(t.toString(Qt::ISODate)) : QVariant();
    }
    case FieldType::Logical:
        // Text counts as true only for "True" in any case or "1", so "yes" stores 0.
        if (value.metaType().id() == QMetaType::QString)
            return int(value.toString().compare(u"True", Qt::CaseInsensitive) == 0 || value.toString() == u"1");
        return int(value.toBool());
    }
    return value;
}

namespace {

// A stored amount or a sum of amounts, as the engine hands it back: an integer, or (a sum that
// PostgreSQL widened to numeric) a double or digits. Whatever lies outside the 64-bit range is
// an error, never a cut or wrapped figure.
Money moneyFromDb(QVariant const& value)
{
    // Each branch sets ok only for a whole number inside the signed 64-bit range; a double instead
    // goes through scaled, which rounds and checks the range itself.
    bool ok = false;
    qlonglong raw = 0;
    switch (value.metaType().id()) {
    case QMetaType::ULongLong:
        // An unsigned value above the signed maximum is refused before the cast can wrap it.
        ok = value.toULongLong() <= qulonglong(std::numeric_limits<qlonglong>::max());
        raw = qlonglong(value.toULongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        return Money::fromRaw(1).scaled(value.toDouble());   // the nearest whole count, checked
    case QMetaType::QString:
    case QMetaType::QByteArray:
        // Digits returned as text, as a widened sum may be, are read after trimming; text with a
        // fraction or other characters fails.
        raw = value.toString().trimmed().toLongLong(&ok);
        break;
    default:
        raw = value.toLongLong(&ok);
    }
    if (!ok)
        throw Money::outOfRange();
    return Money::fromRaw(raw);
}

} // namespace

QVariant Dialect::fromDb(FieldType type, QVariant const& value) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (type) {
    case FieldType::Text:
        return value.toString();
    case FieldType::Money:
        return QVariant::fromValue(moneyFromDb(value));
    case FieldType::Number:
        return value.toDouble();
    case FieldType::Integer:
    case FieldType::AutoInc:
        return value.toLongLong();
    case FieldType::Date:
        if (value.metaType().id() == QMetaType::QDate)
            return value;
        // Only the first ten characters are read, so text that carries a time after the date still
        // yields the date.
        return QDate::fromString(value.toString().left(10), Qt::ISODate);
    case FieldType::Timestamp:
        if (value.metaType().id() == QMetaType::QDateTime)
            return value;
        return QDateTime::fromString(value.toString(), Qt::ISODate);
    case FieldType::Logical:
        // A stored 0/1 integer and a boolean the engine returns both convert through toBool.
        return value.toBool();
    }
    return value;
}

} // namespace orbalt::db
