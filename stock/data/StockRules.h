#pragma once
// The quantity rules and amounts of stock transactions, apart from any dataset: what one line
// does to the stock rows, and how line and transaction amounts are computed. Amounts are Money
// (exact, checked); the stock tables store them as numbers.

#include "db/Database.h"
#include "db/Money.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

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

// The totals of a transaction's lines: Σ ExtPrice and Σ ExtCostPrice, each line's cost at the
// catalogue's present Cost.
struct LineTotals {
    Money ext, cost;
};
// A stored line by its key within its transaction (ItemNo;PartNo).
struct StoredLine {
    QVariant itemNo;
    QString partNo;
};
// The totals recomputed from every stored line of the transaction, in one grouped statement
// on the server that rounds exactly as extPrice() and extCostPrice() do.
LineTotals transactionTotals(db::Database& db, QVariant const& orderNo, QString const& kind);
// Its statement over the lines `where` selects (of Items I): columns e (Σ ExtPrice) and c
// (Σ ExtCostPrice), in whole 1/10000.
QString lineTotalsSql(db::Database& db, QString const& where);
// "ReCalculate Total": the recomputation written into the transaction (SumExtPrice, ItemsTotal
// and AmountPaid = Σ ExtPrice, SumCostPrice = Σ ExtCostPrice). Returns the totals written.
LineTotals storeTransactionTotals(db::Database& db, QVariant const& orderNo, QString const& kind);
// A line change carried into the stored totals in place, without reading the other lines:
// `leftOut`, the stored line being replaced or deleted, is taken out at the catalogue's present
// cost, and `added`, what the line as it is about to be stored adds, put in; AmountPaid and
// ItemsTotal follow SumExtPrice. The totals stay the full recomputation because every
// catalogue cost change is carried too (recostLines). Returns the totals written. Runs inside
// the caller's transaction.
LineTotals changeTransactionTotals(db::Database& db, QVariant const& orderNo, QString const& kind,
                                   std::optional<StoredLine> const& leftOut, LineTotals const& added);
// The catalogue's Cost of an item (0 when the catalogue does not hold it). On the server the
// item stays locked against a cost change until the caller's transaction ends (`forChange`:
// against every other writer), so a line valued at this cost is either counted by a cost
// change or valued after it.
Money catalogueCost(db::Database& db, QString const& partNo, bool forChange = false);
// A catalogue cost change of an item carried into SumCostPrice of every transaction not yet
// posted that has lines of it: each unit counts `change` (new r(Cost) less old r(Cost)) more.
// A posted transaction keeps the cost its voucher took. Runs inside the caller's transaction.
void recostLines(db::Database& db, QString const& partNo, Money change);
// Every transaction not yet posted valued again at the catalogue's present cost, after the
// catalogue was replaced whole. Runs inside the caller's transaction.
void recostOpenTransactions(db::Database& db);

// The amount voucher of a posting, made so that it balances to the last unit: every amount is
// rounded to three decimals (r3), the main line and AmountPaid, Discount, CheckPaid and
// VisaPaid each on their own; the due line is the rounded total less the rounded others, so a
// rounding difference lands there. Accounts are Acc1 (main) to Acc6 (due), empty where none.
struct AmountFigures {
    Money sumExtPrice, amountPaid, discount, checkPaid, visaPaid;
    QString accounts[6];
};
// Why a voucher would not balance or could not be written: `field` names the amount.
struct VoucherRefusal {
    enum Reason {
        NoAccount,    // a non-zero amount whose account (`account`) is empty
        Negative,     // the journal takes no negative amount
        PaidTooMuch,  // AmountPaid + Discount + CheckPaid + VisaPaid beyond the total
    } reason;
    QString field, account;
    Money amount;
};
struct AmountVoucher {
    QList<std::pair<QString, Money>> lines;   // main first, then the other side in account order
    std::optional<VoucherRefusal> refusal;
};
AmountVoucher amountVoucher(AmountFigures const& f);

// A quantity valued at the stored catalogue cost: the product of the two as stored, to the
// nearest 1/10000, halves away from zero (a cost of 0.00005 × 1,000,000 is 50, where the cost
// rounded first would make it 100).
Money stockValue(double quantity, double cost);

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

// The vendor of the stock row a line of (StoreN, PartNo) moves, as the part chooser gives it:
// the line's own vendor when it has one, else that of the first row of the store and item in
// vendor order; empty when the line has no vendor and the store holds no row of the item.
// The line rules store it on the line, so the invoice later finds the row the line moved.
QString stockRowVendor(db::Database& db, double storeN, QString const& partNo, QString const& vendorNo);

// UpdateParts: changes the stock rows for one line with sign +1 (posted) or −1 (taken back),
// in place in the engine, inserting the rows the rules insert. Reserved, an empty PartNo and a
// Qty of 0 change nothing. Runs inside the caller's transaction; throws EngineError (a row the
// engine refuses, such as one without a vendor) and leaves the rollback to the caller.
void updateParts(db::Database& db, LineMove const& line, int sign);

// Creating an invoice moves one line's quantity from OnOrder to OnHand (Sales: both −Qty;
// Purchase: both +Qty) and sets BDate. Returns false, changing nothing, when the line's stock
// row (StoreN, PartNo, VendorNo) is not there; a line without PartNo or Qty moves nothing and
// returns true.
bool invoiceLine(db::Database& db, QString const& kind, double storeN, QString const& partNo,
                 QString const& vendorNo, qint64 qty, QDate const& bDate);

} // namespace orbalt::stock
