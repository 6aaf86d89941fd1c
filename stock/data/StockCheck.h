#pragma once
// Proof of the stock counters and the transaction totals: every stock row's OnHand and OnOrder
// recomputed from its opening (InitQ) and the lines of every kind under the quantity rules, and
// every transaction's totals from its lines, against what is stored.
//
// A line moves the row (StoreN, PartNo, VendorNo); a line without a vendor moves the first row
// of its store and item, as the rules do. Sales and Purchase lines count in OnOrder until their
// transaction has its invoice, and in OnHand after. OnOrder has no opening: it is what the
// year's uninvoiced transactions hold. SumExtPrice is checked on every transaction; SumCostPrice
// (at the catalogue's present cost) on those not yet posted to accounts, since a posted one
// stands as its cost voucher took it.

#include "db/Database.h"
#include "db/Money.h"

#include <QCoreApplication>
#include <QList>
#include <QStringList>

namespace orbalt::stock {

struct CounterDifference {
    double storeN = 0;
    QString partNo;
    QString vendorNo;
    bool rowExists = true;   // false: lines move a row the year does not hold
    double onHand = 0, onOrder = 0;                 // stored (0 where the row is missing)
    double computedOnHand = 0, computedOnOrder = 0;
};

struct TotalDifference {
    QString kind;
    double orderNo = 0;
    QString field;   // SumExtPrice or SumCostPrice
    db::Money stored, computed;
};

struct StockCheckResult {
    QList<CounterDifference> counters;
    QList<TotalDifference> totals;
    qint64 rowsChecked = 0;
    qint64 transactionsChecked = 0;
    bool clean() const { return counters.isEmpty() && totals.isEmpty(); }
    // One line per difference, as the commands and the maintenance tool list them.
    QStringList lines() const;
    // "N stock rows and M transactions checked: ..." in one line.
    QString summary() const;
};

class StockCheck {
    Q_DECLARE_TR_FUNCTIONS(StockCheck)

public:
    // Reads the stock rows, one grouped query over every line, and the lines' amounts once.
    static StockCheckResult run(db::Database& year);

    // Sets every differing counter and total to its computed value, in one transaction that
    // recomputes first, so what is written is what the lines say at that moment. The change is
    // applied in place (OnHand = OnHand + difference), so a line another workstation posts
    // meanwhile still counts. A missing row is created where it has a vendor and its item is
    // in the catalogue. Returns what was found and mended; rows it could not create stay listed
    // in `left`.
    struct Mended {
        StockCheckResult found;
        QList<CounterDifference> left;
    };
    static Mended mend(db::Database& year);
};

} // namespace orbalt::stock
