#pragma once
// A small, believable set of books for trying the programs.

#include <QString>

namespace orbalt::store { class Store; }

namespace orbalt::admin {

// Adds company 1 with the current year, a chart of accounts, a cost centre and a few posted
// journal vouchers, and stock data entered through the stock data module: stores, vendors,
// items, stock rows, clients, an employee and a transaction of each kind, the purchase and
// the sale invoiced and posted. Refuses when company 1 exists already. Returns a one-line
// summary.
QString createDemoData(store::Store& store);

} // namespace orbalt::admin
