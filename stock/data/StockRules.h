#pragma once
// The quantity rules and amounts of stock transactions, apart from any dataset: what one line
// does to the stock rows, and how line and transaction amounts are computed. Amounts are Money
// (exact, checked); the stock tables store them as numbers.

#include "db/Database.h"
#include "db/Money.h"

#include <QString>
#include <QStringList>

namespace orbalt::stock {

using db::Money;

// The seven transaction kinds, stored and compared in English whatever the language.
namespace kinds {
inline const QString Stores = QStringLiteral("Stores");
inline const QString Damaged = QStringLiteral("Damaged");
inline const QString Sales = QStringLiteral("Sales");
inline const QString SalesReturn = QStringLiteral("Sales Return");
inline const QString Purchase = QStringLiteral("Purchase");
inline const QString PurchaseReturn = QStringLiteral("Purchase Return");
inline const QString Reserved = QStringLiteral("Reserved");
}
// In the order of the transaction window's pages.
QStringList const& allKinds();
bool isKind(QString const& word);

// r(): an amount rounded to three decimals, as "#########.000" shows it.
Money r3(Money amount);
// ExtPrice = r(EntryPrice) × Qty × (100 − Discount) / 100.
Money extPrice(Money entryPrice, qint64 qty, double discountPercent);
// ExtCostPrice = r(Cost) × Qty.
Money extCostPrice(Money cost, qint64 qty);

// Whole quantities for the checks: nearest integer, a half to the even neighbour.
qint64 roundHalfEven(double quantity);

// One line as the quantity rules see it.
struct LineMove {
    QString kind;
    double storeN = 0;       // the line's store (source of a transfer)
    double storeN2 = 0;      // the transaction's destination store (Stores)
    QString partNo;
    QString vendorNo;        // empty: the first row of (StoreN, PartNo)
    qint64 qty = 0;
};

// UpdateParts: changes the stock rows for one line with sign +1 (posted) or −1 (taken back),
// in place in the engine, inserting the rows the rules insert. Reserved, an empty PartNo and a
// Qty of 0 change nothing. Runs inside the caller's transaction; throws EngineError (a row the
// engine refuses, such as one without a vendor) and leaves the rollback to the caller.
void updateParts(db::Database& db, LineMove const& line, int sign);

// Creating an invoice moves one line's quantity from OnOrder to OnHand (Sales: both −Qty;
// Purchase: both +Qty) and sets BDate; a line without a stock row is skipped. Returns whether
// a row was moved.
bool invoiceLine(db::Database& db, QString const& kind, double storeN, QString const& partNo,
                 QString const& vendorNo, qint64 qty, QDate const& bDate);

} // namespace orbalt::stock
