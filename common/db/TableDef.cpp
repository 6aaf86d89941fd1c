/*
 * Looks up a TableDef's fields and indexes by name without regard to case, and builds the
 * definition of a monthly-sums table from its source table's key field and amount fields.
 */
#include "TableDef.h"

namespace orbalt::db {

FieldDef const* TableDef::field(QStringView fieldName) const
{
    int i = fieldIndex(fieldName);
    // The pointer points into fields and stays valid only while that list is left unchanged.
    return i < 0 ? nullptr : &fields[i];
}

int TableDef::fieldIndex(QStringView fieldName) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

IndexDef const* TableDef::index(QStringView indexName) const
{
    for (auto const& idx : indexes)
        if (idx.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &idx;
    return nullptr;
}

QString countField(QString const& amountField)
{
    return amountField + QStringLiteral("_N");
}

TableDef monthlySumsTable(QString name, TableDef const& source, QString const& keyField, QString const& dateField,
                          QStringList const& amountFields)
{
    // Row counts and the month are required integers with the default 0.
    auto integer = [](QString n) { return FieldDef{std::move(n), FieldType::Integer, 0, true, 0}; };
    auto date = [](QString n) { return FieldDef{std::move(n), FieldType::Date}; };
    TableDef t;
    t.name = std::move(name);
    // The key keeps the source field's type and size, but it becomes required and loses any
    // default, since it is part of the primary key.
    FieldDef key = *source.field(keyField);
    key.required = true;
    key.defaultValue = {};
    t.fields << key << integer(QString::fromUtf16(MonthField));
    for (auto const& a : amountFields) {
        // Each amount becomes a required Money sum with the default 0, followed by its <amount>_N
        // count.
        t.fields << FieldDef{a, FieldType::Money, 0, true, qint64(0)};
        t.fields << integer(countField(a));
    }
    t.fields << integer(QString::fromUtf16(RowsField)) << date(QString::fromUtf16(FirstDateField))
             << date(QString::fromUtf16(LastDateField));
    // One row per key and month: (key, Mon).
    t.primaryKey = {key.name, QString::fromUtf16(MonthField)};
    MonthlySums s{source.name, key.name, dateField, amountFields};
    // The sums follow the source's case rule for the key only when a case-insensitive index covers
    // keyField alone; an index over several fields does not count.
    for (auto const& idx : source.indexes)
        if (idx.caseInsensitive && idx.fields.size() == 1 && idx.fields[0].compare(keyField, Qt::CaseInsensitive) == 0)
            s.keyCaseInsensitive = true;
    t.sums = s;
    return t;
}

} // namespace orbalt::db
