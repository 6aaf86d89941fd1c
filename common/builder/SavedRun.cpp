/*
 * Helpers for running saved reports: the alias list that a report's index points into, the write
 * check for a chosen alias, and the store's report folder.
 */
#include "SavedRun.h"

#include "store/DataRoot.h"
#include "store/WriteAccess.h"

namespace orbalt::builder {

QStringList databaseAliases(QString const& yearAlias)
{
    // Position 0 is the master, 1 the year and 2 the template, so a B.Als holding 1 picks the open
    // year.
    return {store::MasterAlias, yearAlias, store::EmptyDataAlias};
}

bool writesAllowed(store::Store& st, db::Rights rights, QString const& alias)
{
    // The master database and the template change only through their own operations.
    if (rights != db::Rights::Full || alias.compare(store::MasterAlias, Qt::CaseInsensitive) == 0
        || alias.compare(store::EmptyDataAlias, Qt::CaseInsensitive) == 0)
        return false;
    // Aliases are compared case-insensitively; an alias that matches no year is refused.
    for (auto const& y : st.years())
        if (y.alias.compare(alias, Qt::CaseInsensitive) == 0)
            return store::yearTakesEntries(store::yearState(y.posted, y.closed));
    return false;
}

ReportFolder reportFolder(store::Store const& st)
{
    return ReportFolder(st.paths().sqlFilesDir());
}

} // namespace orbalt::builder
