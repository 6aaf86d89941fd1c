#pragma once
// The search of the record windows: a word looked up in one field of a dataset.

#include "Dataset.h"
#include "Notifier.h"

namespace orbalt::db {

enum class PartialMatch { IgnoreCase, MatchCase };

// Partial: the first row whose field begins with the word becomes current; the search window
// closes whether or not one was found. Exact: the row whose field equals the word; when there
// is none, "Record Not Found" (caption "Error") and the search window stays.
// Returns whether the search window closes.
bool searchRecord(Dataset& ds, QString const& field, QString const& word, bool partial, PartialMatch match,
                  Notifier& notifier);

} // namespace orbalt::db
