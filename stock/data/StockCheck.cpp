/*
 * Recomputes each stock row's OnHand and OnOrder and each transaction's totals from the year's
 * lines, lists where the stored values differ, and can write the computed values back. compute
 * reads the Parts rows into an ordered map keyed by store, item and vendor. It then adds each
 * grouped line's effect to the row chosen by rowOf, compares the counters, and lets checkTotals
 * sum the line amounts per transaction against Orders. run returns that result; mend recomputes
 * inside one transaction and applies each difference as an increment. lines and summary turn a
 * result into display text.
 */
#include "StockCheck.h"

#include "StockRules.h"

#include <QHash>
#include <cmath>
#include <map>
#include <tuple>

namespace orbalt::stock {

using db::Money;

namespace {

// Keys sort by store, then item, then vendor. An empty QString sorts before any other, so a key
// with an empty vendor comes before every vendor row of its store and item; rowOf depends on this.
struct RowKey {
    double storeN = 0;
    QString partNo;
    QString vendorNo;
    friend bool operator<(RowKey const& a, RowKey const& b)
    {
        return std::tie(a.storeN, a.partNo, a.vendorNo) < std::tie(b.storeN, b.partNo, b.vendorNo);
    }
};

// stored is false for an entry that only lines mention. computedOnHand starts at the row's InitQ
// and computedOnOrder at 0, and addLines adds each line's move to both.
struct Counters {
    bool stored = false;
    double onHand = 0, onOrder = 0;                  // stored
    double computedOnHand = 0, computedOnOrder = 0;  // opening + lines
};

// What the quantity rules and the invoice together do to a line's source row, per unit of Qty.
struct Effect {
    // Multipliers per unit of Qty: -1 takes the quantity away, +1 adds it, 0 leaves the counter
    // alone.
    double onHand = 0, onOrder = 0;
};

// Example: an uninvoiced Sales line of Qty 5 gives {0, +1} and adds 5 to OnOrder; once its order
// has a ShipDate, the same line gives {-1, 0} and takes 5 from OnHand instead. Any kind not named
// here returns {0, 0}, and addLines skips it.
Effect sourceEffect(QString const& kind, bool invoiced)
{
    if (kind == kinds::Stores || kind == kinds::Damaged || kind == kinds::PurchaseReturn)
        return {-1, 0};
    if (kind == kinds::SalesReturn)
        return {+1, 0};
    if (kind == kinds::Sales)
        return invoiced ? Effect{-1, 0} : Effect{0, +1};
    if (kind == kinds::Purchase)
        return invoiced ? Effect{+1, 0} : Effect{0, -1};
    return {};   // Reserved moves nothing
}

double numberOf(QVariant const& v)
{
    // A NULL column counts as 0, so a missing InitQ, OnHand, OnOrder or Qty adds nothing.
    return v.isNull() ? 0.0 : v.toDouble();
}

Money moneyOf(QVariant const& v)
{
    // A NULL amount reads as a default Money.
    return v.isNull() ? Money() : Money::fromDouble(v.toDouble());
}

// Counters are sums of whole quantities on an opening that may have decimals.
bool differs(double a, double b)
{
    // Example: stored 3 against computed 3.0000001 is no difference, but 3 against 3.5 is.
    return std::fabs(a - b) > 1e-6;
}

// A counter the lines leave at nothing stays empty, as the rules create rows.
QVariant orEmpty(double n)
{
    return n == 0 ? QVariant() : QVariant(n);
}

QString number(double n)
{
    // A whole value prints with no decimals, so 5.0 shows as "5".
    return QString::number(n, 'f', n == std::floor(n) ? 0 : -1);
}

// computedOnHand is seeded with InitQ because OnHand is the opening plus the lines' moves; OnOrder
// has no seed.
std::map<RowKey, Counters> readRows(db::Database& year)
{
    std::map<RowKey, Counters> rows;
    auto q = year.stream(QStringLiteral("SELECT StoreN, PartNo, VendorNo, InitQ, OnHand, OnOrder FROM Parts"));
    while (q.next()) {
        Counters& c = rows[RowKey{numberOf(q.value(0)), q.value(1).toString(), q.value(2).toString()}];
        c.stored = true;
        c.onHand = numberOf(q.value(4));
        c.onOrder = numberOf(q.value(5));
        c.computedOnHand = numberOf(q.value(3));
    }
    return rows;
}

// The row a line without a vendor moves: the first of its store and item.
RowKey rowOf(std::map<RowKey, Counters> const& rows, RowKey key)
{
    if (!key.vendorNo.isEmpty())
        return key;
    // lower_bound with the line's empty vendor lands on the first key of the same store and item.
    // The loop takes the first stored row there that has a vendor. Example: rows (1,A,V1) and
    // (1,A,V2) mean that store 1, item A lines without a vendor move (1,A,V1). With no such row,
    // the key keeps its empty vendor and is reported as missing.
    auto it = rows.lower_bound(key);
    while (it != rows.end() && it->first.storeN == key.storeN && it->first.partNo == key.partNo) {
        if (it->second.stored && !it->first.vendorNo.isEmpty())
            return it->first;
        ++it;
    }
    return key;
}

// The seventh column is 0 for a line's own store and 1 for the destination side of a Stores line,
// which is keyed by the order's StoreN2. Each group's summed Qty is multiplied by its effect and
// added to the row that rowOf picks.
void addLines(db::Database& year, std::map<RowKey, Counters>& rows)
{
    // Every line once, grouped by the row it moves and what it does there; transfers also
    // count at their destination store.
    static QString const sql = QStringLiteral(
        "SELECT i.StoreN, i.PartNo, COALESCE(i.VendorNo, ''), i.Kind, "
        "CASE WHEN o.ShipDate IS NULL THEN 0 ELSE 1 END, SUM(i.Qty), 0 "
        "FROM Items i JOIN Orders o ON o.OrderNo = i.OrderNo AND o.Kind = i.Kind "
        "WHERE i.Kind <> 'Reserved' AND i.PartNo <> '' AND i.Qty <> 0 "
        "GROUP BY i.StoreN, i.PartNo, COALESCE(i.VendorNo, ''), i.Kind, CASE WHEN o.ShipDate IS NULL THEN 0 ELSE 1 END "
        "UNION ALL "
        "SELECT o.StoreN2, i.PartNo, COALESCE(i.VendorNo, ''), i.Kind, 0, SUM(i.Qty), 1 "
        "FROM Items i JOIN Orders o ON o.OrderNo = i.OrderNo AND o.Kind = i.Kind "
        "WHERE i.Kind = 'Stores' AND i.PartNo <> '' AND i.Qty <> 0 "
        "GROUP BY o.StoreN2, i.PartNo, COALESCE(i.VendorNo, ''), i.Kind");
    QSqlQuery q = year.exec(sql, {}, db::Op::Read);
    while (db::nextRow(q)) {
        RowKey const key = rowOf(rows, RowKey{numberOf(q.value(0)), q.value(1).toString(), q.value(2).toString()});
        double const qty = numberOf(q.value(5));
        // A destination row always gains OnHand, whatever the invoice. A source row takes its
        // effect from the kind and from whether the order has a ShipDate.
        Effect const e = q.value(6).toInt() == 1 ? Effect{+1, 0} : sourceEffect(q.value(3).toString(), q.value(4).toInt() == 1);
        // Skipping a move-nothing group keeps it from creating an unstored entry that would then
        // be reported as a missing row.
        if (e.onHand == 0 && e.onOrder == 0)
            continue;
        // operator[] creates an entry with stored false when no Parts row matched; compute lists
        // it as missing.
        Counters& c = rows[key];
        c.computedOnHand += e.onHand * qty;
        c.computedOnOrder += e.onOrder * qty;
    }
}

struct Totals {
    Money ext, cost;
};

// Sums every line's extended price and extended cost per transaction, then walks Orders and
// compares each transaction with those sums. The cost uses the catalogue's present Cost through a
// LEFT JOIN, so a line whose item is not in MItems adds cost from a NULL. A transaction with no
// lines compares against default totals from QHash::value.
void checkTotals(db::Database& year, StockCheckResult& result)
{
    QHash<QString, Totals> byOrder;
    // The order number passes through number, so 5 and 5.0 give the same key. A control character
    // separates kind and number so the two cannot run together.
    auto orderKey = [](QVariant const& kind, QVariant const& no) { return kind.toString() + u'\x1f' + number(numberOf(no)); };
    auto lines = year.stream(QStringLiteral("SELECT i.Kind, i.OrderNo, i.EntryPrice, i.Qty, i.Discount, m.Cost "
                                            "FROM Items i LEFT JOIN MItems m ON m.PartNo = i.PartNo"));
    while (lines.next()) {
        Totals& t = byOrder[orderKey(lines.value(0), lines.value(1))];
        // Qty is read as a whole number, the type that extPrice and extCostPrice take.
        qint64 const qty = lines.value(3).toLongLong();
        t.ext += extPrice(moneyOf(lines.value(2)), qty, numberOf(lines.value(4)));
        t.cost += extCostPrice(moneyOf(lines.value(5)), qty);
    }
    auto orders = year.stream(QStringLiteral("SELECT Kind, OrderNo, SumExtPrice, SumCostPrice, Post FROM Orders ORDER BY Kind, OrderNo"));
    while (orders.next()) {
        // Every Orders row counts, whether it differs or not.
        ++result.transactionsChecked;
        Totals const t = byOrder.value(orderKey(orders.value(0), orders.value(1)));
        auto compare = [&](QString const& field, Money stored, Money computed) {
            if (stored != computed)
                result.totals.append({orders.value(0).toString(), numberOf(orders.value(1)), field, stored, computed});
        };
        compare(QStringLiteral("SumExtPrice"), moneyOf(orders.value(2)), t.ext);
        if (!orders.value(4).toBool())
            compare(QStringLiteral("SumCostPrice"), moneyOf(orders.value(3)), t.cost);
    }
}

// Only stored rows count in rowsChecked, while rows known only from lines are always listed.
// Example: OnHand 10, InitQ 4 and an invoiced Purchase of 6 compute 4 + 6 = 10, so the row is not
// listed.
StockCheckResult compute(db::Database& year)
{
    StockCheckResult result;
    std::map<RowKey, Counters> rows = readRows(year);
    addLines(year, rows);
    for (auto const& [key, c] : rows) {
        if (c.stored)
            ++result.rowsChecked;
        if (!c.stored || differs(c.onHand, c.computedOnHand) || differs(c.onOrder, c.computedOnOrder))
            result.counters.append({key.storeN, key.partNo, key.vendorNo, c.stored, c.onHand, c.onOrder,
                                    c.computedOnHand, c.computedOnOrder});
    }
    checkTotals(year, result);
    return result;
}

} // namespace

QStringList StockCheckResult::lines() const
{
    QStringList out;
    for (auto const& d : counters) {
        QString const row = StockCheck::tr("Stock row store %1, item %2, vendor %3: ")
                                .arg(number(d.storeN), d.partNo, d.vendorNo.isEmpty() ? StockCheck::tr("(none)") : d.vendorNo);
        // A missing row has no stored values to compare, so only its computed counters are shown.
        if (!d.rowExists) {
            out << row + StockCheck::tr("missing; its lines give OnHand %1, OnOrder %2").arg(number(d.computedOnHand), number(d.computedOnOrder));
            continue;
        }
        // Only the counters that differ are joined, so a row whose OnHand alone differs yields one
        // clause.
        QStringList parts;
        if (differs(d.onHand, d.computedOnHand))
            parts << StockCheck::tr("OnHand stored %1, computed %2").arg(number(d.onHand), number(d.computedOnHand));
        if (differs(d.onOrder, d.computedOnOrder))
            parts << StockCheck::tr("OnOrder stored %1, computed %2").arg(number(d.onOrder), number(d.computedOnOrder));
        out << row + parts.join(QStringLiteral("; "));
    }
    // Total differences are listed after all counter differences.
    for (auto const& t : totals)
        out << StockCheck::tr("Transaction %1 %2: %3 stored %4, computed %5")
                   .arg(t.kind, number(t.orderNo), t.field, t.stored.toString(), t.computed.toString());
    return out;
}

QString StockCheckResult::summary() const
{
    return StockCheck::tr("%1 stock rows and %2 transactions checked: %3 stock rows and %4 transaction totals differ from their lines")
        .arg(rowsChecked)
        .arg(transactionsChecked)
        .arg(counters.size())
        .arg(totals.size());
}

StockCheckResult StockCheck::run(db::Database& year)
{
    return compute(year);
}

StockCheck::Mended StockCheck::mend(db::Database& year)
{
    Mended m;
    // The recompute runs inside this transaction, so the differences written come from the same
    // reading as the writes.
    db::Transaction tx(year);
    m.found = compute(year);
    for (auto const& d : m.found.counters) {
        if (d.rowExists) {
            // The difference is added rather than the value set, and COALESCE treats a NULL
            // counter as 0. Example: stored OnHand 7 and computed 10 add 3.
            year.reuse(QStringLiteral("UPDATE Parts SET OnHand = COALESCE(OnHand, 0) + ?, OnOrder = COALESCE(OnOrder, 0) + ? "
                                      "WHERE StoreN = ? AND PartNo = ? AND VendorNo = ?"),
                       {d.computedOnHand - d.onHand, d.computedOnOrder - d.onOrder, d.storeN, d.partNo, d.vendorNo},
                       db::Op::Update);
            continue;
        }
        bool created = false;
        // A missing row without a vendor is not inserted and goes to left.
        if (!d.vendorNo.isEmpty()) {
            db::Database::Reused insert = year.reuse(
                QStringLiteral("INSERT INTO Parts (StoreN, PartNo, VendorNo, OnHand, OnOrder) SELECT ?, ?, ?, ?, ? "
                               "WHERE EXISTS (SELECT 1 FROM MItems WHERE PartNo = ?)"),
                {d.storeN, d.partNo, d.vendorNo, orEmpty(d.computedOnHand), orEmpty(d.computedOnOrder), d.partNo},
                db::Op::Insert);
            // No affected row means the EXISTS guard found no MItems row for the item, so the
            // difference stays in left.
            created = insert.query().numRowsAffected() > 0;
        }
        if (!created)
            m.left.append(d);
    }
    for (auto const& t : m.found.totals) {
        // %1 is the field name that checkTotals recorded, either SumExtPrice or SumCostPrice. The
        // delta is a bound parameter, rounded with the stored sum to 4 decimal places.
        QString const sum = QStringLiteral("ROUND(CAST(COALESCE(%1, 0) + ? AS NUMERIC), 4)").arg(t.field);
        QString const sql = t.field == u"SumExtPrice"
                                ? QStringLiteral("UPDATE Orders SET SumExtPrice = %1, ItemsTotal = %1 WHERE OrderNo = ? AND Kind = ?").arg(sum)
                                : QStringLiteral("UPDATE Orders SET SumCostPrice = %1 WHERE OrderNo = ? AND Kind = ?").arg(sum);
        // Example: stored 100 and computed 112.5 give a delta of 12.5.
        double const delta = (t.computed - t.stored).toDouble();
        QVariantList params{delta};
        // SumExtPrice takes the delta twice, once for each placeholder. In SET, both expressions
        // read the stored SumExtPrice, so ItemsTotal and SumExtPrice end equal.
        if (t.field == u"SumExtPrice")
            params << delta;
        params << t.orderNo << t.kind;
        year.reuse(sql, params, db::Op::Update);
    }
    // The commit is reached only after every counter and total was written.
    tx.commit();
    return m;
}

} // namespace orbalt::stock
