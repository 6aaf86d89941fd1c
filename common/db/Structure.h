#pragma once
// A database's tables as the engine reports them, compared with their definitions: what the
// index rebuild must put back, and what a check after it must find.

#include "TableDef.h"

#include <QList>
#include <QStringList>

namespace orbalt::db {

class Database;

struct IndexColumn {
    QString name;
    bool caseInsensitive = false;
};

struct IndexStructure {
    QString name;
    QList<IndexColumn> columns;
};

struct LinkStructure {
    QString name;           // empty where the engine keeps no name (SQLite)
    QStringList columns;
    QString masterTable;
    QStringList masterColumns;
    bool cascadesUpdate = false;
    bool restrictsDelete = false;
};

struct ColumnStructure {
    QString name;
    bool notNull = false;
    QString defaultValue;   // as the engine shows it, casts removed; empty: none
};

struct TableStructure {
    QString name;
    QList<ColumnStructure> columns;
    QStringList primaryKey;
    QList<IndexStructure> indexes;   // secondary, by name
    QList<LinkStructure> links;
    QStringList checks;              // names of the check constraints
};

// The named tables as they stand; a table the database lacks is left out.
QList<TableStructure> readStructure(Database& db, QStringList const& tables);

// What differs from the definitions: missing tables, columns, keys, indexes, links, defaults,
// required fields and minimums. Empty when every table is as defined.
QStringList structureProblems(Database& db, QList<TableDef> const& tables);

} // namespace orbalt::db
