/*
 * Runs the record windows' search and reports a miss through the notifier, only when the search is
 * exact.
 */
#include "Search.h"

#include <QCoreApplication>

namespace orbalt::db {

bool searchRecord(Dataset& ds, QString const& field, QString const& word, bool partial, PartialMatch match,
                  Notifier& notifier)
{
    if (partial) {
        // The partial search ignores locate's result; its options are ignore case and partial
        // match.
        ds.locate({field}, {word}, {match == PartialMatch::IgnoreCase, true});
        return true;
    }
    if (ds.locate({field}, {word}))
        return true;
    notifier.error(QCoreApplication::translate("Search", "Record Not Found"), QCoreApplication::translate("Search", "Error"));
    return false;
}

} // namespace orbalt::db
