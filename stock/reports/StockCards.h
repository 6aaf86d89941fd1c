#pragma once
// The stock cards: the item card (every line that moved an item, with a running balance from
// the quantity at the start of the period), the store card, the transfers between stores and
// the vendor card. Each is computed from a few grouped queries over the whole selection; the
// item card is read item by item so that all items print with flat memory.

#include "db/Database.h"
#include "db/Money.h"

#include <QDate>
#include <map>
#include <optional>
#include <vector>

namespace orbalt::stock::reports {

using db::Money;

enum class InvoiceFilter { All, With, Without };

// The card dialog's choices. An empty kind is "All"; "Stores" lines never show on a card.
struct CardQuery {
    QDate fromDate{1988, 1, 1}, toDate = QDate::currentDate();
    QString fromNo = QStringLiteral(""), toNo = QStringLiteral("zzzzzzzzzzzzzzzzz");   // items, compared as text
    double fromStore = 1, toStore = 9999999;                     // store card
    double fromOrder = 1, toOrder = 9999999;
    QString kind;
    InvoiceFilter invoice = InvoiceFilter::All;
};

struct CardLine {
    qint64 orderNo = 0;
    QString kind;
    QString partNo;
    Money entryPrice;
    double storeN = 0;
    QDate trDate;
    qint64 qty = 0;
    double in = 0, out = 0;                 // zero prints empty
    double balance = 0;                     // "Current"
    QDate shipDate;
    QString jobNo;
};

// What one line does to the running balance: IN and OUT by kind, nothing for an uninvoiced
// sale or purchase. False when the invoice filter leaves the line out.
bool applyCardLine(CardLine& line, InvoiceFilter filter, double& balance);

struct ItemCard {
    QString partNo, description;
    double totalOnHand = 0;                 // SOH
    double initialQty = 0;                  // SIQ
    double periodOnHand = 0;                // "Periodec OnHand"
    std::vector<CardLine> lines;
    double finalBalance = 0;
};

// The item cards of the selection in PartNo order, one at a time: four queries for the whole
// selection, the lines read as they are used.
class ItemCardReader {
public:
    ItemCardReader(db::Database& db, CardQuery const& query);
    ~ItemCardReader();
    // The next item that has lines (of any kind, at any date) in the item range.
    bool next(ItemCard& card);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

std::vector<ItemCard> computeItemCards(db::Database& db, CardQuery const& query);

struct StoreCard {
    double storeNo = 0;
    QString storeName;
    std::vector<CardLine> lines;            // in StoreN, PartNo, Kind order; balance from 0
    double finalBalance = 0;
};
std::vector<StoreCard> computeStoreCards(db::Database& db, CardQuery const& query);

struct TransferLine {
    qint64 orderNo = 0;
    double fromStore = 0, toStore = 0;
    QString fromName, toName;
    QDate trDate;
    qint64 qty = 0;
};
struct ItemTransfers {
    QString partNo, description;
    std::vector<TransferLine> lines;
};
// The "Stores" lines per item of the item range (items with no transfer print no lines).
std::vector<ItemTransfers> computeStoresTransactions(db::Database& db, CardQuery const& query);

struct VendorQuery {
    QString fromNo = QStringLiteral("1"), toNo = QStringLiteral("999999999");
    QDate fromDate{2000, 1, 1}, toDate = QDate::currentDate();
};
struct VendorCardLine {
    QDate saleDate;
    qint64 orderNo = 0;
    QString kind, po, terms;
    Money itemsTotal, amountPaid;
};
struct VendorCard {
    QString vendorNo, name, country;
    std::vector<VendorCardLine> lines;
    Money total;                            // Σ ItemsTotal
};
// Vendors named in a transaction's own VendorNo; their purchases and purchase returns.
std::vector<VendorCard> computeVendorCards(db::Database& db, VendorQuery const& query);

} // namespace orbalt::stock::reports
