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

struct TableDef {
    QString name;
    QList<FieldDef> fields;       // physical order
    QStringList primaryKey;
    QList<IndexDef> indexes;      // secondary, in creation order
    std::optional<LinkDef> link;

    // Field by name, compared without regard to case; nullptr when absent.
    FieldDef const* field(QStringView fieldName) const;
    int fieldIndex(QStringView fieldName) const;
    IndexDef const* index(QStringView indexName) const;
    QString physicalIndexName(IndexDef const& idx) const { return name + u'_' + idx.name; }
};

} // namespace orbalt::db
