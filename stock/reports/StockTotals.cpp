/*
 * Computes item total lines and ending stock figures from the year database. positiveStock gathers
 * every stock row with a positive on-hand quantity for a chosen set of items, keyed by part
 * number. readItemLines and totalLine then join each catalogue row from MItems to those cells and
 * sum the quantities. The item, unit kind and vendor totals differ only in the item filter, which
 * feeds both the stock query and the catalogue query, and in how lines are split into pages. The
 * text helpers render a line's figures as display strings.
 */
#include "StockTotals.h"

#include "StockRules.h"

#include <QHash>
#include <QSqlQuery>

namespace orbalt::stock::reports {

using db::Database;

namespace {

using StockByItem = QHash<QString, std::vector<StockCell>>;

// The stock rows with OnHand > 0 of the items `itemCondition` (over Parts p) selects, each
// item's in store order, then vendor order.
StockByItem positiveStock(Database& year, QString const& itemCondition, QVariantList const& params)
{
    // Store names keyed by store number label each stock cell; a store number missing from
    // StoreData gives an empty name.
    QHash<double, QString> stores;
    QSqlQuery names = year.exec(QStringLiteral("SELECT Store_No, Store_Name FROM StoreData"), {}, db::Op::Read);
    while (db::nextRow(names))
        stores.insert(names.value(0).toDouble(), names.value(1).toString());

    StockByItem out;
    // itemCondition is spliced into the WHERE clause and params bind its placeholders, so the two
    // must agree in count.
    QSqlQuery q = year.exec(QStringLiteral("SELECT p.PartNo, p.StoreN, p.VendorNo, p.OnHand FROM Parts p "
                                           "WHERE p.OnHand > 0 AND %1 ORDER BY p.StoreN, p.VendorNo")
                                .arg(itemCondition),
                            params, db::Op::Read);
    while (db::nextRow(q)) {
        double const storeN = q.value(1).toDouble();
        // Rows are appended to their part's vector in query order, so each part's cells come out
        // by store, then by vendor.
        out[q.value(0).toString()].push_back({storeN, stores.value(storeN), q.value(2).toString(), q.value(3).toDouble()});
    }
    return out;
}

// A part with no positive stock gets no cells and a total of 0. Each cell's quantity passes
// through roundHalfEven before it is added.
ItemTotalLine totalLine(QString partNo, QString description, Money listPrice, StockByItem const& stock)
{
    std::vector<StockCell> cells = stock.value(partNo);
    ItemTotalLine line{std::move(partNo), std::move(description), listPrice, std::move(cells), 0};
    for (StockCell const& c : line.stock)
        line.totalQty += roundHalfEven(c.onHand);
    return line;
}

// Item lines of a catalogue query returning PartNo, Description, ListPrice (and, after them,
// the group key) in order; `add` receives each line with its query row.
template <class Add>
void readItemLines(QSqlQuery& q, StockByItem const& stock, Add const& add)
{
    while (db::nextRow(q)) {
        // A null ListPrice becomes a default Money, which priceText prints as empty because it is
        // not above Money().
        Money const price = q.value(2).isNull() ? Money() : Money::fromDouble(q.value(2).toDouble());
        // add also receives the query row, so callers can read their group key from column 3.
        add(q, totalLine(q.value(0).toString(), q.value(1).toString(), price, stock));
    }
}

QString cut10(QString const& text)
{
    return text.left(10);
}

} // namespace

QString storesText(ItemTotalLine const& line)
{
    QString out;
    for (StockCell const& c : line.stock)
        out += u' ' + cut10(c.storeName);
    return out;
}

QString onHandText(ItemTotalLine const& line, int blanks)
{
    QString out;
    for (StockCell const& c : line.stock)
        out += QString(blanks, u' ') + cut10(numberText(c.onHand));
    return out;
}

QString totalQtyText(qint64 totalQty)
{
    // A total below 1, including 0 for an item without stock, prints empty.
    return totalQty < 1 ? QString() : QString::number(totalQty);
}

QString priceText(Money listPrice)
{
    // A price of zero or below prints empty.
    return listPrice > Money() ? listPrice.toString() : QString();
}

std::vector<ItemTotalLine> computeItemsTotal(Database& year, ItemRange const& range)
{
    // Stock and catalogue use the same part range, so every catalogued part in the range gets a
    // line, even one with no stock.
    StockByItem stock = positiveStock(year, QStringLiteral("p.PartNo BETWEEN ? AND ?"), textBounds(range.from, range.to));
    QSqlQuery q = year.exec(QStringLiteral("SELECT PartNo, Description, ListPrice FROM MItems WHERE PartNo BETWEEN ? AND ? "
                                           "ORDER BY PartNo"),
                            textBounds(range.from, range.to), db::Op::Read);
    std::vector<ItemTotalLine> out;
    readItemLines(q, stock, [&](QSqlQuery const&, ItemTotalLine line) { out.push_back(std::move(line)); });
    return out;
}

QStringList unitKinds(Database& year)
{
    QSqlQuery q = year.exec(QStringLiteral("SELECT DISTINCT UnitKind FROM MItems WHERE UnitKind <> '' ORDER BY UnitKind"), {},
                            db::Op::Read);
    QStringList out;
    while (db::nextRow(q))
        out << q.value(0).toString();
    return out;
}

std::vector<UnitKindPage> computeUnitKindTotal(Database& year, UnitKindRange const& range)
{
    QString const kinds = QStringLiteral("UnitKind BETWEEN ? AND ? AND UnitKind <> ''");
    QVariantList const bounds = textBounds(range.from, range.to);
    // The stock filter wraps the catalogue filter as a subquery, so both queries bind the same two
    // bounds.
    StockByItem stock = positiveStock(year, QStringLiteral("p.PartNo IN (SELECT PartNo FROM MItems WHERE %1)").arg(kinds), bounds);
    QSqlQuery q = year.exec(QStringLiteral("SELECT PartNo, Description, ListPrice, UnitKind FROM MItems WHERE %1 "
                                           "ORDER BY UnitKind, PartNo")
                                .arg(kinds),
                            bounds, db::Op::Read);
    std::vector<UnitKindPage> out;
    // Rows arrive ordered by unit kind, so a new page starts each time the kind changes and each
    // kind gets one page.
    readItemLines(q, stock, [&](QSqlQuery const& row, ItemTotalLine line) {
        QString const kind = row.value(3).toString();
        if (out.empty() || out.back().unitKind != kind)
            out.push_back({kind, {}});
        out.back().lines.push_back(std::move(line));
    });
    return out;
}

std::vector<VendorChoice> vendorChoices(Database& year)
{
    QSqlQuery q = year.exec(QStringLiteral("SELECT VendorNo, VendorName FROM Vendors WHERE VendorNo <> '' "
                                           "ORDER BY VendorName, VendorNo"),
                            {}, db::Op::Read);
    std::vector<VendorChoice> out;
    while (db::nextRow(q))
        out.push_back({q.value(0).toString(), q.value(1).toString()});
    return out;
}

std::vector<VendorPage> computeVendorTotal(Database& year, VendorRange const& range)
{
    QVariantList const bounds = textBounds(range.from, range.to);
    QString const held = QStringLiteral("VendorNo BETWEEN ? AND ? AND VendorNo <> '' AND OnHand > 0");
    // Stock is gathered for every part that a vendor in range holds with positive stock. A part's
    // cells include all of its positive stock rows, whichever vendor they are under.
    StockByItem stock = positiveStock(year, QStringLiteral("p.PartNo IN (SELECT PartNo FROM Parts WHERE %1)").arg(held), bounds);

    std::vector<VendorPage> out;
    QHash<QString, size_t> pageOf;
    QSqlQuery vendors = year.exec(QStringLiteral("SELECT VendorNo, VendorName FROM Vendors WHERE VendorNo BETWEEN ? AND ? "
                                                 "AND VendorNo <> '' ORDER BY VendorNo"),
                                  bounds, db::Op::Read);
    // Every vendor in range gets a page, even one with no held items; pageOf maps a vendor number
    // to its page index.
    while (db::nextRow(vendors)) {
        pageOf.insert(vendors.value(0).toString(), out.size());
        out.push_back({vendors.value(0).toString(), vendors.value(1).toString(), {}});
    }

    // Each vendor's items, once each, in PartNo order.
    QSqlQuery q = year.exec(QStringLiteral("SELECT DISTINCT m.PartNo, m.Description, m.ListPrice, p.VendorNo "
                                           "FROM MItems m JOIN Parts p ON p.PartNo = m.PartNo WHERE p.%1 "
                                           "ORDER BY p.VendorNo, m.PartNo")
                                .arg(held),
                            bounds, db::Op::Read);
    // Lines whose vendor has no Vendors row in the range are dropped.
    readItemLines(q, stock, [&](QSqlQuery const& row, ItemTotalLine line) {
        auto at = pageOf.constFind(row.value(3).toString());
        if (at != pageOf.cend())
            out[*at].lines.push_back(std::move(line));
    });
    return out;
}

EndingStock computeEndingStock(Database& year)
{
    QHash<double, Money> costs;
    QSqlQuery q = year.exec(QStringLiteral("SELECT p.StoreN, m.Cost, p.OnHand FROM Parts p JOIN MItems m ON m.PartNo = p.PartNo"),
                            {}, db::Op::Read);
    // Sums stockValue over every part row of each store, keyed by store number.
    while (db::nextRow(q))
        costs[q.value(0).toDouble()] += stockValue(q.value(2).toDouble(), q.value(1).toDouble());

    EndingStock out;
    QSqlQuery stores = year.exec(QStringLiteral("SELECT Store_No, Store_Name FROM StoreData ORDER BY Store_No"), {}, db::Op::Read);
    while (db::nextRow(stores)) {
        EndingStockRow r{stores.value(0).toDouble(), stores.value(1).toString(), std::nullopt};
        // sCost stays empty for a store with no part rows, and only stores with a cost add to the
        // total.
        if (auto at = costs.constFind(r.storeNo); at != costs.cend()) {
            r.sCost = at->requireWithinLimit();
            out.total += *r.sCost;
        }
        out.rows.push_back(std::move(r));
    }
    return out;
}

} // namespace orbalt::stock::reports
