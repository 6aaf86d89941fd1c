#pragma once
// Running a saved report, as the menu and the command line do: the databases a report can
// name, the rights it runs with there, and its result.

#include "QueryGuard.h"
#include "ReportFiles.h"

#include "store/Store.h"

namespace orbalt::builder {

// The builder's database list, by alias: the master, the open year, the empty template. A
// report's B.Als names a position in it.
QStringList databaseAliases(QString const& yearAlias);

// Whether the session may change the database of that alias: full rights on a year that takes
// entries; never the master database or the empty-year template.
bool writesAllowed(store::Store& st, db::Rights rights, QString const& alias);

// The report folder of the store's data root.
ReportFolder reportFolder(store::Store const& st);

} // namespace orbalt::builder
