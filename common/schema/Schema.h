#pragma once
// Every table of the master database and of a company-year database, as data.

#include "db/TableDef.h"

namespace orbalt::schema {

// CompData, AliasData, Lng, Rprts, SRprts.
QList<db::TableDef> const& masterTables();

// Every table of a company-year database: the accounting set (AccData … WorkP, EmpData,
// LendData) followed by the tables only the stock set has (ACCState … VList), then the tables
// the engine keeps from them (GlTrMonth). One definition per table even where both sets hold it.
QList<db::TableDef> const& yearTables();

// Table names of the two rebuild passes, in processing order.
QStringList const& accountingPass();
QStringList const& stockPass();
// What a rebuild or check of a pass works on: its tables, then the tables the engine keeps
// from them (the journal's monthly sums), which a rebuild refills.
QList<db::TableDef> passTables(QStringList const& pass);

// Any master or year table by name (without regard to case); nullptr when unknown.
db::TableDef const* findTable(QStringView name);
// A table the code names itself; an unknown name is a programming error.
db::TableDef const& table(QStringView name);

} // namespace orbalt::schema
