#pragma once
// Who may change what: the one rule the windows and the command line share.

#include "ActiveContext.h"
#include "Store.h"

namespace orbalt::store {

// A year closed read-only takes no change on any path: the windows open it with the read-only
// password, the command line and the store refuse it. Open years and years closed with entries
// allowed take changes.
bool yearTakesEntries(YearState state);

// Refuses (EngineError ReadOnly) a session whose password has no full rights on the master.
void requireFullRights(Store& st);

// The year a command is about to change. Refuses (StoreError, EngineError ReadOnly) a year the
// company does not have, a year closed read-only and a password without full rights.
YearRow writableYear(Store& st, int company, QString const& year);

} // namespace orbalt::store
