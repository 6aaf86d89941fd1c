/*
 * Builds the item, store, transfer and vendor cards from SQL over the stock tables. Each card line
 * is read by cardLine, which takes the nine lineColumns by position. applyCardLine then drops the
 * line or moves a running balance by it, according to the invoice state. ItemCardReader loads
 * per-item sums and pre-period movement into maps, then walks a PartNo-ordered item query
 * alongside a line stream in the same order, so each next call takes only one item's lines. The
 * other cards load their owners first, index them in a map, and attach each line by key.
 */
#include "StockCards.h"

#include "StockRules.h"   // kinds

#include <QSqlQuery>
#include <unordered_map>

namespace orbalt::stock::reports {

namespace {

QDate dateOf(QVariant const& v)
{
    return v.isNull() ? QDate() : v.toDate();
}

Money moneyOf(QVariant const& v)
{
    return v.isNull() ? Money() : Money::fromDouble(v.toDouble());
}

// " AND Kind = ?" for a chosen kind; nothing for All.
QString kindCondition(CardQuery const& q, QString const& column, QVariantList& params)
{
    // An empty kind adds neither a condition nor a parameter. Otherwise the parameter is appended
    // at the moment of the call, so callers must build params in the placeholder order of the SQL
    // around the fragment.
    if (q.kind.isEmpty())
        return {};
    params << q.kind;
    return QStringLiteral(" AND %1 = ?").arg(column);
}

// Columns 0..8 of a card line: OrderNo, Kind, PartNo, EntryPrice, StoreN, TrDate, Qty,
// ShipDate, JobNo.
QString const lineColumns = QStringLiteral("i.OrderNo, i.Kind, i.PartNo, i.EntryPrice, i.StoreN, i.TrDate, i.Qty, o.ShipDate, o.JobNo");

template <class Row>
CardLine cardLine(Row const& r)
{
    CardLine l;
    l.orderNo = r.value(0).toLongLong();
    l.kind = r.value(1).toString();
    l.partNo = r.value(2).toString();
    l.entryPrice = moneyOf(r.value(3));
    l.storeN = r.value(4).toDouble();
    l.trDate = dateOf(r.value(5));
    l.qty = r.value(6).toLongLong();
    l.shipDate = dateOf(r.value(7));
    l.jobNo = r.value(8).toString();
    return l;
}

// Adds the line to the card when the invoice filter keeps it.
void addLine(std::vector<CardLine>& lines, CardLine line, InvoiceFilter filter, double& balance)
{
    if (applyCardLine(line, filter, balance))
        lines.push_back(std::move(line));
}

} // namespace

bool applyCardLine(CardLine& line, InvoiceFilter filter, double& balance)
{
    // A line counts as invoiced when its transaction has a ship date; a null date, or a missing
    // transaction row, leaves it uninvoiced.
    bool const invoiced = line.shipDate.isValid();
    if ((filter == InvoiceFilter::With && !invoiced) || (filter == InvoiceFilter::Without && invoiced))
        return false;
    line.in = line.out = 0;
    // An uninvoiced sale or purchase is still kept and printed, with IN and OUT both zero. For
    // example, balance 10 and an invoiced Sales line of qty 3 give OUT 3 and balance 7; the same
    // line uninvoiced leaves the balance at 10. Any kind outside the five named below moves
    // nothing.
    bool const uninvoicedMove = (line.kind == kinds::Sales || line.kind == kinds::Purchase) && !invoiced;
    if (!uninvoicedMove) {
        if (line.kind == kinds::Sales || line.kind == kinds::PurchaseReturn || line.kind == kinds::Damaged)
            line.out = double(line.qty);
        else if (line.kind == kinds::SalesReturn || line.kind == kinds::Purchase)
            line.in = double(line.qty);
    }
    balance += line.in - line.out;
    line.balance = balance;
    return true;
}

struct ItemCardReader::Impl {
    CardQuery query;
    QSqlQuery items;                                        // items with lines, in PartNo order
    std::unordered_map<QString, std::pair<double, double>> sums;   // PartNo → SOH, SIQ
    std::unordered_map<QString, std::optional<double>> before;     // PartNo → movement before the period
    db::RowStream lines;
    // True while the stream sits on a row no item has taken yet. next stops at the first row of
    // another PartNo and leaves it for the following call.
    bool lineAhead = false;
};

ItemCardReader::ItemCardReader(db::Database& db, CardQuery const& q) : d(std::make_unique<Impl>())
{
    d->query = q;
    // Lists items that have at least one Items line of any kind or date. An item whose lines all
    // fall outside the period or the kind choice still gets a card, with no lines.
    d->items = db.exec(QStringLiteral("SELECT PartNo, Description FROM MItems WHERE PartNo IN (SELECT PartNo FROM Items) "
                                      "AND PartNo BETWEEN ? AND ? ORDER BY PartNo"),
                       {q.fromNo, q.toNo});
    QSqlQuery sums = db.exec(QStringLiteral("SELECT PartNo, SUM(OnHand), SUM(InitQ) FROM Parts WHERE PartNo BETWEEN ? AND ? "
                                            "GROUP BY PartNo"),
                             {q.fromNo, q.toNo});
    while (db::nextRow(sums))
        d->sums[sums.value(0).toString()] = {sums.value(1).toDouble(), sums.value(2).toDouble()};
    // The quantity at the start of the period: every earlier line, invoiced or not, any order.
    QSqlQuery before = db.exec(QStringLiteral("SELECT PartNo, Kind, SUM(Qty) FROM Items WHERE TrDate < ? AND PartNo BETWEEN ? AND ? "
                                              "GROUP BY PartNo, Kind"),
                               {q.fromDate, q.fromNo, q.toNo});
    while (db::nextRow(before)) {
        std::optional<double>& moved = d->before[before.value(0).toString()];
        double qty = before.value(2).toDouble();
        QString const kind = before.value(1).toString();
        // Each item's sums per kind are signed: +1 for Purchase and SalesReturn, −1 for Sales,
        // PurchaseReturn and Damaged, and 0 for any other kind. For example, 20 purchased and 5
        // sold before fromDate give 15.
        double sign = kind == kinds::Purchase || kind == kinds::SalesReturn ? 1
                      : kind == kinds::Sales || kind == kinds::PurchaseReturn || kind == kinds::Damaged ? -1
                                                                                                        : 0;
        moved = moved.value_or(0) + sign * qty;
    }
    // These follow the placeholder order: the PartNo range, the OrderNo range, the optional kind,
    // then the date range.
    QVariantList params{q.fromNo, q.toNo, q.fromOrder, q.toOrder};
    QString kind = kindCondition(q, QStringLiteral("i.Kind"), params);
    params << q.fromDate << q.toDate;
    // Only lines of catalogue items, in the items' order, so each item's lines follow one another.
    d->lines = db.stream(QStringLiteral("SELECT %1 FROM Items i JOIN Orders o ON o.OrderNo = i.OrderNo AND o.Kind = i.Kind "
                                        "JOIN MItems m ON m.PartNo = i.PartNo "
                                        "WHERE i.PartNo BETWEEN ? AND ? AND i.OrderNo BETWEEN ? AND ?%2 AND i.Kind <> 'Stores' "
                                        "AND i.TrDate BETWEEN ? AND ? ORDER BY i.PartNo, i.TrDate, i.OrderNo, i.Kind, i.ItemNo")
                             .arg(lineColumns, kind),
                         params);
    // Primes the stream, so that next can compare the first row's PartNo before taking it.
    d->lineAhead = d->lines.next();
}

ItemCardReader::~ItemCardReader() = default;

bool ItemCardReader::next(ItemCard& card)
{
    // Once the items run out, the card is left as it was.
    if (!db::nextRow(d->items))
        return false;
    card = ItemCard{};
    card.partNo = d->items.value(0).toString();
    card.description = d->items.value(1).toString();
    // An item with no Parts rows keeps SOH and SIQ at 0.
    if (auto it = d->sums.find(card.partNo); it != d->sums.end())
        std::tie(card.totalOnHand, card.initialQty) = it->second;
    // The opening balance is SIQ plus the pre-period movement: for example, SIQ 50 and a movement
    // of 15 give 65.
    card.periodOnHand = card.initialQty;
    if (auto it = d->before.find(card.partNo); it != d->before.end())
        card.periodOnHand += it->second.value_or(0);
    double balance = card.periodOnHand;
    // Column 2 is PartNo. Both queries sort by PartNo, so this item's lines, if any, start at the
    // stream's current row and follow one another.
    while (d->lineAhead && d->lines.value(2).toString() == card.partNo) {
        addLine(card.lines, cardLine(d->lines), d->query.invoice, balance);
        d->lineAhead = d->lines.next();
    }
    // If the filter drops every line, finalBalance equals periodOnHand.
    card.finalBalance = balance;
    return true;
}

std::vector<ItemCard> computeItemCards(db::Database& db, CardQuery const& query)
{
    std::vector<ItemCard> cards;
    // Holds every card in memory at once, unlike a caller that uses the reader directly.
    ItemCardReader reader(db, query);
    ItemCard card;
    while (reader.next(card))
        cards.push_back(std::move(card));
    return cards;
}

std::vector<StoreCard> computeStoreCards(db::Database& db, CardQuery const& q)
{
    std::vector<StoreCard> cards;
    QSqlQuery stores = db.exec(QStringLiteral("SELECT Store_No, Store_Name FROM StoreData WHERE Store_No IN (SELECT StoreN FROM Items) "
                                              "AND Store_No BETWEEN ? AND ? ORDER BY Store_No"),
                               {q.fromStore, q.toStore});
    // Keyed by the store number as a double; each line finds its card through the same conversion
    // of StoreN in column 4.
    std::unordered_map<double, size_t> at;
    while (db::nextRow(stores)) {
        at[stores.value(0).toDouble()] = cards.size();
        // finalBalance starts at 0 and serves as the running balance. It runs across all of the
        // store's items in the lines' PartNo, Kind and date order, not per item.
        cards.push_back({stores.value(0).toDouble(), stores.value(1).toString(), {}, 0});
    }
    QVariantList params{q.fromStore, q.toStore, q.fromOrder, q.toOrder};
    QString kind = kindCondition(q, QStringLiteral("i.Kind"), params);
    params << q.fromDate << q.toDate;
    // The LEFT JOIN keeps lines that have no transaction row. Their ship date reads null, so
    // applyCardLine treats them as uninvoiced.
    QSqlQuery lines = db.exec(QStringLiteral("SELECT %1 FROM Items i LEFT JOIN Orders o ON o.OrderNo = i.OrderNo AND o.Kind = i.Kind "
                                             "WHERE i.StoreN BETWEEN ? AND ? AND i.OrderNo BETWEEN ? AND ?%2 AND i.Kind <> 'Stores' "
                                             "AND i.TrDate BETWEEN ? AND ? ORDER BY i.StoreN, i.PartNo, i.Kind, i.TrDate, i.OrderNo, i.ItemNo")
                                  .arg(lineColumns, kind),
                              params);
    while (db::nextRow(lines)) {
        auto it = at.find(lines.value(4).toDouble());
        if (it == at.end())
            continue;   // a store number without a store row
        StoreCard& card = cards[it->second];
        addLine(card.lines, cardLine(lines), q.invoice, card.finalBalance);
    }
    return cards;
}

std::vector<ItemTransfers> computeStoresTransactions(db::Database& db, CardQuery const& q)
{
    std::vector<ItemTransfers> items;
    std::unordered_map<QString, size_t> at;
    QSqlQuery parts = db.exec(QStringLiteral("SELECT PartNo, Description FROM MItems WHERE PartNo IN (SELECT PartNo FROM Items) "
                                             "AND PartNo BETWEEN ? AND ? ORDER BY PartNo"),
                              {q.fromNo, q.toNo});
    while (db::nextRow(parts)) {
        at[parts.value(0).toString()] = items.size();
        items.push_back({parts.value(0).toString(), parts.value(1).toString(), {}});
    }
    // The from-store is the line's StoreN and the to-store is the transaction's StoreN2. A number
    // with no StoreData row gives an empty name. The query's kind and invoice choices are not
    // applied here.
    QSqlQuery lines = db.exec(QStringLiteral("SELECT i.PartNo, i.OrderNo, i.StoreN, o.StoreN2, s1.Store_Name, s2.Store_Name, i.TrDate, i.Qty "
                                             "FROM Items i LEFT JOIN Orders o ON o.OrderNo = i.OrderNo AND o.Kind = i.Kind "
                                             "LEFT JOIN StoreData s1 ON s1.Store_No = i.StoreN "
                                             "LEFT JOIN StoreData s2 ON s2.Store_No = o.StoreN2 "
                                             "WHERE i.OrderNo BETWEEN ? AND ? AND i.Kind = 'Stores' AND i.TrDate BETWEEN ? AND ? "
                                             "AND i.PartNo BETWEEN ? AND ? ORDER BY i.PartNo, i.TrDate, i.OrderNo, i.ItemNo"),
                              {q.fromOrder, q.toOrder, q.fromDate, q.toDate, q.fromNo, q.toNo});
    while (db::nextRow(lines)) {
        auto it = at.find(lines.value(0).toString());
        // A line is skipped when its part is outside the listed items.
        if (it == at.end())
            continue;
        items[it->second].lines.push_back({lines.value(1).toLongLong(), lines.value(2).toDouble(), lines.value(3).toDouble(),
                                           lines.value(4).toString(), lines.value(5).toString(), dateOf(lines.value(6)),
                                           lines.value(7).toLongLong()});
    }
    return items;
}

std::vector<VendorCard> computeVendorCards(db::Database& db, VendorQuery const& q)
{
    std::vector<VendorCard> cards;
    std::unordered_map<QString, size_t> at;
    QSqlQuery vendors = db.exec(QStringLiteral("SELECT VendorNo, VendorName, Country FROM Vendors WHERE VendorNo IN "
                                               "(SELECT VendorNo FROM Orders) AND VendorNo BETWEEN ? AND ? ORDER BY VendorNo"),
                                {q.fromNo, q.toNo});
    while (db::nextRow(vendors)) {
        at[vendors.value(0).toString()] = cards.size();
        cards.push_back({vendors.value(0).toString(), vendors.value(1).toString(), vendors.value(2).toString(), {}, Money()});
    }
    // Only the two purchase kinds are read.
    QSqlQuery orders = db.exec(QStringLiteral("SELECT VendorNo, SaleDate, OrderNo, Kind, PO, Terms, ItemsTotal, AmountPaid FROM Orders "
                                              "WHERE SaleDate BETWEEN ? AND ? AND Kind IN ('Purchase', 'Purchase Return') "
                                              "AND VendorNo BETWEEN ? AND ? ORDER BY VendorNo, SaleDate, OrderNo, Kind"),
                               {q.fromDate, q.toDate, q.fromNo, q.toNo});
    while (db::nextRow(orders)) {
        auto it = at.find(orders.value(0).toString());
        if (it == at.end())
            continue;
        VendorCard& card = cards[it->second];
        VendorCardLine l{dateOf(orders.value(1)), orders.value(2).toLongLong(), orders.value(3).toString(), orders.value(4).toString(),
                         orders.value(5).toString(), moneyOf(orders.value(6)), moneyOf(orders.value(7))};
        // The total adds each ItemsTotal as stored, whatever the line's kind.
        card.total += l.itemsTotal;
        card.lines.push_back(std::move(l));
    }
    return cards;
}

} // namespace orbalt::stock::reports
