#include "StockLists.h"

#include "StockRules.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>

namespace orbalt::stock::reports {

using db::Database;
using db::FieldType;

namespace {

std::optional<double> optionalNumber(QVariant const& v)
{
    // A null column becomes nullopt, so a blank field stays distinguishable from a stored 0.
    return v.isNull() ? std::nullopt : std::optional(v.toDouble());
}

std::optional<Money> optionalAmount(QVariant const& v)
{
    return v.isNull() ? std::nullopt : std::optional(Money::fromDouble(v.toDouble()));
}

Money amount(QVariant const& v)
{
    // A blank amount reads as a default-constructed Money.
    return optionalAmount(v).value_or(Money());
}

// Store names and vendor names by number, for the lookups of the listings.
QHash<double, QString> storeNames(Database& year)
{
    // Store numbers are keys as doubles, to match the StoreN values they are looked up with; with
    // duplicate numbers, insert keeps the row read last.
    QHash<double, QString> out;
    QSqlQuery q = year.exec(QStringLiteral("SELECT Store_No, Store_Name FROM StoreData"), {}, db::Op::Read);
    while (db::nextRow(q))
        out.insert(q.value(0).toDouble(), q.value(1).toString());
    return out;
}

QHash<QString, QString> vendorNames(Database& year)
{
    QHash<QString, QString> out;
    QSqlQuery q = year.exec(QStringLiteral("SELECT VendorNo, VendorName FROM Vendors"), {}, db::Op::Read);
    while (db::nextRow(q))
        out.insert(q.value(0).toString(), q.value(1).toString());
    return out;
}

// The columns StockLine reads, in this order, from Parts p joined with MItems m.
constexpr char const* StockLineColumns =
    "p.StoreN, p.PartNo, p.VendorNo, p.OnHand, p.C_OnHand, m.Description, m.UnitKind, m.Cost, m.ListPrice";

StockLine readStockLine(QSqlQuery const& q, QHash<QString, QString> const& vendors)
{
    // The indexes 0–8 follow StockLineColumns, so a change to that list needs the same change
    // here.
    StockLine s;
    s.storeN = q.value(0).toDouble();
    s.partNo = q.value(1).toString();
    s.vendorNo = q.value(2).toString();
    s.onHand = optionalNumber(q.value(3));
    s.counted = optionalNumber(q.value(4));
    s.description = q.value(5).toString();
    s.unitKind = q.value(6).toString();
    s.cost = amount(q.value(7));
    // Tot and DefAmt multiply this double as stored, not the Money in cost.
    s.storedCost = q.value(7).toDouble();
    s.listPrice = amount(q.value(8));
    // A vendor number missing from Vendors gives an empty vendor name.
    s.vendorName = vendors.value(s.vendorNo);
    s.tot = valueAtCost(s.onHand.value_or(0), s.storedCost);
    s.def = countDifference(s.counted, s.onHand);
    // With C_OnHand 12.5, OnHand 10 and cost 2, the difference is 12 − 10 = 2 under half-to-even
    // rounding, and DefAmt is valueAtCost(2, 2).
    s.defAmt = valueAtCost(double(s.def), s.storedCost);
    return s;
}

} // namespace

std::vector<StoreListRow> readStores(Database& year)
{
    QSqlQuery q = year.exec(QStringLiteral("SELECT Store_No, Store_Name, Store_Addr, Store_rem FROM StoreData ORDER BY Store_No"),
                            {}, db::Op::Read);
    std::vector<StoreListRow> out;
    while (db::nextRow(q))
        out.push_back({q.value(0).toDouble(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return out;
}

std::vector<VendorListRow> readVendors(Database& year)
{
    QSqlQuery q = year.exec(QStringLiteral("SELECT VendorNo, VendorName, Address1, LastInvoiceDate, City, Zip, Preferred "
                                           "FROM Vendors ORDER BY VendorNo"),
                            {}, db::Op::Read);
    std::vector<VendorListRow> out;
    while (db::nextRow(q)) {
        VendorListRow r{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        year.dialect().fromDb(FieldType::Date, q.value(3)).toDate(), q.value(4).toString(),
                        q.value(5).toString(), std::nullopt};
        // Preferred stays nullopt for a null column, so the listing can leave it blank; other
        // values go through the dialect's logical conversion.
        if (!q.value(6).isNull())
            r.preferred = year.dialect().fromDb(FieldType::Logical, q.value(6)).toBool();
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<MasterItemRow> readMasterItems(Database& year)
{
    QSqlQuery q = year.exec(QStringLiteral("SELECT PartNo, UnitKind, Description, Cost, ListPrice, PPrice, Remarks "
                                           "FROM MItems ORDER BY PartNo"),
                            {}, db::Op::Read);
    std::vector<MasterItemRow> out;
    while (db::nextRow(q))
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), optionalAmount(q.value(3)),
                       optionalAmount(q.value(4)), optionalAmount(q.value(5)), q.value(6).toString()});
    return out;
}

std::vector<EmployeeListRow> readEmployees(Database& year)
{
    QSqlQuery q = year.exec(QStringLiteral("SELECT EmpNo, LastName, FirstName, PhoneExt, HireDate, Salary "
                                           "FROM Employee ORDER BY EmpNo"),
                            {}, db::Op::Read);
    std::vector<EmployeeListRow> out;
    while (db::nextRow(q))
        out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       year.dialect().fromDb(FieldType::Timestamp, q.value(4)).toDateTime(), optionalAmount(q.value(5))});
    return out;
}

std::vector<CustomerListRow> readCustomers(Database& year)
{
    QSqlQuery q = year.exec(QStringLiteral("SELECT CustNo, Company, Addr1, City, Zip, Country FROM Customer ORDER BY CustNo"),
                            {}, db::Op::Read);
    std::vector<CustomerListRow> out;
    while (db::nextRow(q))
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toString(), q.value(5).toString()});
    return out;
}

QVariantList textBounds(QString const& from, QString const& to)
{
    // A default QString is null, and a null parameter would compare with nothing; the literal ""
    // is empty but not null, so a default ItemRange binds "" and "zzzzzzzzz" and leaves the lower
    // bound open.
    auto text = [](QString const& s) { return s.isNull() ? QStringLiteral("") : s; };
    return {text(from), text(to)};
}

qint64 countDifference(std::optional<double> counted, std::optional<double> onHand)
{
    return roundHalfEven(counted.value_or(0)) - roundHalfEven(onHand.value_or(0));
}

Money valueAtCost(double quantity, double cost)
{
    return r3(stockValue(quantity, cost));
}

ItemsReport computeItemsReport(Database& year, ItemRange const& range)
{
    QHash<QString, QString> vendors = vendorNames(year);
    QSqlQuery q = year.exec(QStringLiteral("SELECT %1 FROM Parts p JOIN MItems m ON m.PartNo = p.PartNo "
                                           "WHERE p.PartNo BETWEEN ? AND ? ORDER BY p.StoreN, p.PartNo, p.VendorNo")
                                .arg(QLatin1String(StockLineColumns)),
                            textBounds(range.from, range.to), db::Op::Read);
    ItemsReport out;
    while (db::nextRow(q)) {
        out.rows.push_back(readStockLine(q, vendors));
        out.totalTot += out.rows.back().tot;
        out.totalDefAmt += out.rows.back().defAmt;
    }
    return out;
}

std::vector<StoreStockPage> computeStoresStock(Database& year, StoreRange const& range)
{
    std::vector<StoreStockPage> pages;
    // Pages are found by their index, not by a pointer or reference, because push_back may move
    // the vector's elements.
    QHash<double, size_t> pageOf;
    QSqlQuery stores = year.exec(QStringLiteral("SELECT Store_No, Store_Name, Store_rem FROM StoreData "
                                                "WHERE Store_No BETWEEN ? AND ? ORDER BY Store_No"),
                                 {range.fromStore, range.toStore}, db::Op::Read);
    while (db::nextRow(stores)) {
        // If two stores have the same number, the later insert wins, so all stock rows go to the
        // later page and the earlier one stays empty.
        pageOf.insert(stores.value(0).toDouble(), pages.size());
        pages.push_back({stores.value(0).toDouble(), stores.value(1).toString(), stores.value(2).toString(), {}, {}, {}, {}});
    }

    QHash<QString, QString> vendors = vendorNames(year);
    // A NULL OnHand fails BETWEEN, so blank quantities are left out, as are zero quantities under
    // the default lower bound of 1. Sorting by StoreN first puts each page's rows in PartNo,
    // VendorNo order.
    QSqlQuery q = year.exec(QStringLiteral("SELECT %1 FROM Parts p JOIN MItems m ON m.PartNo = p.PartNo "
                                           "WHERE p.StoreN BETWEEN ? AND ? AND p.OnHand BETWEEN ? AND ? "
                                           "AND p.PartNo BETWEEN ? AND ? ORDER BY p.StoreN, p.PartNo, p.VendorNo")
                                .arg(QLatin1String(StockLineColumns)),
                            QVariantList{range.fromStore, range.toStore, range.fromQty, range.toQty} + textBounds(range.fromPart, range.toPart),
                            db::Op::Read);
    while (db::nextRow(q)) {
        auto at = pageOf.constFind(q.value(0).toDouble());
        if (at == pageOf.cend())
            continue;   // a row of a store that is not in StoreData has no page
        StoreStockPage& page = pages[*at];
        page.rows.push_back(readStockLine(q, vendors));
        StockLine const& s = page.rows.back();
        // The list price is added once per stock row, whatever its quantity.
        page.totalListPrice += s.listPrice;
        page.totalTot += s.tot;
        page.totalDefAmt += s.defAmt;
    }
    return pages;
}

std::vector<ItemQuantityPage> computeItemsQuantity(Database& year, ItemRange const& range)
{
    std::vector<ItemQuantityPage> pages;
    QHash<QString, size_t> pageOf;
    QSqlQuery items = year.exec(QStringLiteral("SELECT PartNo, Description, ListPrice FROM MItems "
                                               "WHERE PartNo BETWEEN ? AND ? ORDER BY PartNo"),
                                textBounds(range.from, range.to), db::Op::Read);
    while (db::nextRow(items)) {
        pageOf.insert(items.value(0).toString(), pages.size());
        // Every item of the range gets a page, even one without stock rows; its vendor name and
        // quantity total stay empty and 0.
        pages.push_back({items.value(0).toString(), items.value(1).toString(), amount(items.value(2)), {}, {}, 0});
    }

    QHash<double, QString> stores = storeNames(year);
    QHash<QString, QString> vendors = vendorNames(year);
    // This query uses the same part range as the item query, so only rows of missing catalogue
    // items are skipped below. Ordering by StoreN makes each page's first row the one of its
    // lowest store.
    QSqlQuery q = year.exec(QStringLiteral("SELECT PartNo, StoreN, VendorNo, OnHand FROM Parts WHERE PartNo BETWEEN ? AND ? "
                                           "ORDER BY StoreN, VendorNo"),
                            textBounds(range.from, range.to), db::Op::Read);
    while (db::nextRow(q)) {
        auto at = pageOf.constFind(q.value(0).toString());
        if (at == pageOf.cend())
            continue;
        ItemQuantityPage& page = pages[*at];
        double const storeN = q.value(1).toDouble();
        if (page.rows.empty())
            page.vendorName = vendors.value(q.value(2).toString());
        page.rows.push_back({storeN, stores.value(storeN), optionalNumber(q.value(3))});
        // A blank OnHand stays blank in the row but adds 0 to the total.
        page.totalOnHand += page.rows.back().onHand.value_or(0);
    }
    return pages;
}

QString quantityText(std::optional<double> quantity)
{
    return quantity ? numberText(*quantity) : QString();
}

QString numberText(double number)
{
    // A whole number below 1e15 in magnitude prints through qint64, which keeps the cast in range:
    // 12.0 gives "12". Fractions, infinities and NaN use 15 significant digits: 2.5 gives "2.5".
    return number == std::floor(number) && std::abs(number) < 1e15 ? QString::number(qint64(number))
                                                                     : QString::number(number, 'g', 15);
}

} // namespace orbalt::stock::reports
