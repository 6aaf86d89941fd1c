#pragma once
// Tables described as data: every database is created, checked and rebuilt from these.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace orbalt::db {

enum class FieldType {
    Text,       // TEXT, cut to `size` characters on write
    Money,      // 64-bit integer of 1/10000 units (class Money)
    Number,     // REAL
    Integer,    // 32-bit signed integer
    AutoInc,    // integer numbered by the engine layer inside the inserting transaction
    Date,       // ISO YYYY-MM-DD
    Timestamp,  // ISO date and time
    Logical,    // 0/1 (boolean on PostgreSQL)
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;                 // characters, for Text
    bool required = false;
    QVariant defaultValue;        // invalid: no declared default
    std::optional<double> minimum;
};

struct IndexDef {
    QString name;                 // logical name (`VNo`); the physical name is `<Table>_<name>`
    QStringList fields;
    bool caseInsensitive = false;
};

// The one referential link of a dependent table: update cascades, delete refused.
struct LinkDef {
    QString name;
    QStringList fields;
    QString masterTable;
    QStringList masterFields;
};

// A table the engine keeps as sums of another table's amounts per key and month: triggers on
// the source change it in the transaction of every insert, update and delete there, so that
// reports read a row per key and month instead of every source row. Made by monthlySumsTable.
struct MonthlySums {
    QString source;               // the summed table
    QString keyField;             // grouped by, beside the month
    QString dateField;
    QStringList amountFields;     // money fields
    bool keyCaseInsensitive = false;   // the source's index on keyField ignores case
};

struct TableDef;

// Fields of a monthly-sums table besides the key: the month as year * 100 + month (0 for rows
// without a date); per amount its sum and the count of rows with a value (`<amount>_N`); the
// rows, and the first and the last date.
inline constexpr char16_t MonthField[] = u"Mon";
inline constexpr char16_t RowsField[] = u"Lines";
inline constexpr char16_t FirstDateField[] = u"First_Date";
inline constexpr char16_t LastDateField[] = u"Last_Date";
QString countField(QString const& amountField);

struct TableDef {
    QString name;
    QList<FieldDef> fields;       // physical order
    QStringList primaryKey;
    QList<IndexDef> indexes;      // secondary, in creation order
    std::optional<LinkDef> link;
    std::optional<MonthlySums> sums;   // set: kept by the engine, never written by programs

    // Field by name, compared without regard to case; nullptr when absent.
    FieldDef const* field(QStringView fieldName) const;
    int fieldIndex(QStringView fieldName) const;
    IndexDef const* index(QStringView indexName) const;
    QString physicalIndexName(IndexDef const& idx) const { return name + u'_' + idx.name; }
};

// The monthly-sums table `name` over `source` (which holds the key, date and amount fields).
TableDef monthlySumsTable(QString name, TableDef const& source, QString const& keyField, QString const& dateField,
                          QStringList const& amountFields);

} // namespace orbalt::db
