#pragma once
// A small, believable set of books for trying the programs.

#include <QString>

namespace orbalt::store { class Store; }

namespace orbalt::admin {

// Adds company 1 with the current year, a chart of accounts, a cost centre and a few posted
// journal vouchers. Refuses when company 1 exists already. Returns a one-line summary.
QString createDemoData(store::Store& store);

} // namespace orbalt::admin
