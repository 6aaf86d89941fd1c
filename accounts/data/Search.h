#pragma once
// The search of the chart and cost-centre windows: the search word is looked up in the field
// that orders the table.

#include "db/Dataset.h"
#include "db/Notifier.h"

namespace orbalt::accounts {

enum class PartialMatch { IgnoreCase, MatchCase };

// Partial: the first row whose field begins with the word becomes current; the search window
// closes whether or not one was found. Exact: the row whose field equals the word; when there
// is none, "Record Not Found" (caption "Error") and the search window stays.
// Returns whether the search window closes.
bool searchRecord(db::Dataset& ds, QString const& field, QString const& word, bool partial, PartialMatch match,
                  db::Notifier& notifier);

} // namespace orbalt::accounts
