/*
 * Turns each stock listing into a RowTable for export. Each case picks the listing's column names,
 * fetches its figures through the read and compute functions, and converts each field to a
 * QVariant in column order. An absent optional value becomes a null QVariant, so its cell stays
 * empty instead of showing 0. The three total listings share addTotalLines; any group fields come
 * first and are then repeated on each stock row.
 */
#include "StockListTables.h"

namespace orbalt::stock::reports {

namespace {

QVariant opt(std::optional<Money> m)
{
    // A missing amount becomes a null cell; money() below always yields a value, zero included.
    return m ? QVariant::fromValue(*m) : QVariant();
}

QVariant opt(std::optional<double> v)
{
    return v ? QVariant(*v) : QVariant();
}

QVariant money(Money m)
{
    return QVariant::fromValue(m);
}

QVariant serial(size_t index)
{
    // Serials count from 1 in each list or group: index 0 gives 1, and the qint64 keeps the cell
    // numeric.
    return qint64(index + 1);
}

QVariant const Total = QStringLiteral("TOTAL");

// These are the shared trailing columns of the three total listings; the unit kind and vendor
// totals put their group columns before them, in the order addTotalLines prepends the group.
QStringList const TotalLineColumns{QStringLiteral("Serial"), QStringLiteral("PartNo"), QStringLiteral("Description"),
                                   QStringLiteral("StoreN"), QStringLiteral("Store_Name"), QStringLiteral("OnHand"),
                                   QStringLiteral("TotalQty"), QStringLiteral("ListPrice")};

// One row per stock cell of each line (one with blank cells for a line without stock), after
// the group's fields. TotalQty and ListPrice are blank where the report prints them empty.
void addTotalLines(report::RowTable& t, QVariantList const& group, std::vector<ItemTotalLine> const& lines)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        ItemTotalLine const& l = lines[i];
        // A total quantity below 1 (zero or negative) leaves TotalQty empty. ListPrice is left
        // null exactly where priceText gives an empty text for it.
        QVariant const qty = l.totalQty < 1 ? QVariant() : QVariant(l.totalQty);
        QVariant const price = priceText(l.listPrice).isEmpty() ? QVariant() : money(l.listPrice);
        // Every stock row of a line repeats its serial, part, quantity and price: a line held in
        // stores 1 and 3 gives two rows, both with serial i + 1.
        QVariantList const item = group + QVariantList{serial(i), l.partNo, l.description};
        if (l.stock.empty())
            t.rows.push_back(item + QVariantList{{}, {}, {}, qty, price});
        for (StockCell const& c : l.stock)
            t.rows.push_back(item + QVariantList{c.storeN, c.storeName, c.onHand, qty, price});
    }
}

} // namespace

report::RowTable listingTable(db::Database& year, StockListing which, ListingChoices const& choices)
{
    report::RowTable t;
    t.title = listingTitle(which, Language::English);
    // The names are split on commas, and each push_back of the case must list its values in
    // exactly this order and count.
    auto columns = [&](char const* names) { t.columns = QString::fromLatin1(names).split(u','); };
    switch (which) {
    case StockListing::Stores:
        columns("Store_No,Store_Name,Store_Addr,Store_rem");
        for (auto const& r : readStores(year))
            t.rows.push_back({r.storeNo, r.name, r.address, r.remark});
        break;
    case StockListing::Vendors:
        columns("VendorNo,VendorName,Address1,LastInvoiceDate,City,Zip,Preferred");
        for (auto const& r : readVendors(year))
            t.rows.push_back({r.vendorNo, r.name, r.address1, r.lastInvoiceDate.isValid() ? QVariant(r.lastInvoiceDate) : QVariant(),
                              r.city, r.zip, r.preferred ? QVariant(*r.preferred) : QVariant()});
        break;
    case StockListing::MasterItems: {
        columns("Serial,PartNo,UnitKind,Description,Cost,ListPrice,PPrice,Remarks");
        auto rows = readMasterItems(year);
        for (size_t i = 0; i < rows.size(); ++i)
            t.rows.push_back({serial(i), rows[i].partNo, rows[i].unitKind, rows[i].description, opt(rows[i].cost),
                              opt(rows[i].listPrice), opt(rows[i].pPrice), rows[i].remarks});
        break;
    }
    case StockListing::Employees: {
        columns("Serial,EmpNo,LastName,FirstName,PhoneExt,HireDate,Salary");
        auto rows = readEmployees(year);
        for (size_t i = 0; i < rows.size(); ++i)
            t.rows.push_back({serial(i), rows[i].empNo, rows[i].lastName, rows[i].firstName, rows[i].phoneExt,
                              rows[i].hireDate.isValid() ? QVariant(rows[i].hireDate.date()) : QVariant(), opt(rows[i].salary)});
        break;
    }
    case StockListing::Customers: {
        columns("Serial,CustNo,Company,Addr1,City,Zip,Country");
        auto rows = readCustomers(year);
        for (size_t i = 0; i < rows.size(); ++i)
            t.rows.push_back({serial(i), rows[i].custNo, rows[i].company, rows[i].addr1, rows[i].city, rows[i].zip, rows[i].country});
        break;
    }
    case StockListing::Items: {
        columns("Serial,PartNo,VendorNo,Description,UnitKind,StoreN,OnHand,C_OnHand,Def,DefAmt,Cost,ListPrice,Tot");
        ItemsReport r = computeItemsReport(year, choices.items);
        for (size_t i = 0; i < r.rows.size(); ++i) {
            StockLine const& s = r.rows[i];
            t.rows.push_back({serial(i), s.partNo, s.vendorNo, s.description, s.unitKind, s.storeN, opt(s.onHand), opt(s.counted), s.def,
                              money(s.defAmt), money(s.cost), money(s.listPrice), money(s.tot)});
        }
        // The 13 entries match the 13 columns: "TOTAL" under Serial, eight empties, DefAmt at
        // index 9, two empties, and Tot at index 12.
        t.rows.push_back({Total, {}, {}, {}, {}, {}, {}, {}, {}, money(r.totalDefAmt), {}, {}, money(r.totalTot)});
        break;
    }
    case StockListing::StoresStock:
    case StockListing::Items2: {
        // Both listings read the same store pages; Items2 adds Cost, C_OnHand, Def, Tot and
        // DefAmt, and totals Tot and DefAmt where Stores Stock totals ListPrice.
        bool const items2 = which == StockListing::Items2;
        columns(items2 ? "Store_No,Store_Name,Store_rem,Serial,PartNo,Description,Cost,OnHand,C_OnHand,Def,ListPrice,Tot,DefAmt,VendorName"
                       : "Store_No,Store_Name,Store_rem,Serial,PartNo,Description,OnHand,ListPrice,VendorName");
        for (auto const& p : computeStoresStock(year, choices.stores)) {
            QVariantList const store{p.storeNo, p.name, p.remark};
            for (size_t i = 0; i < p.rows.size(); ++i) {
                StockLine const& s = p.rows[i];
                t.rows.push_back(store + (items2 ? QVariantList{serial(i), s.partNo, s.description, money(s.cost), opt(s.onHand),
                                                                opt(s.counted), s.def, money(s.listPrice), money(s.tot), money(s.defAmt),
                                                                s.vendorName}
                                                 : QVariantList{serial(i), s.partNo, s.description, opt(s.onHand), money(s.listPrice),
                                                                s.vendorName}));
            }
            // Each store page gets this row even when it has no stock rows, then with its zero
            // totals. Each empty entry keeps a total under its own column: with items2, seven
            // empties put Tot and DefAmt at indexes 8 and 9 after Serial.
            t.rows.push_back(store + (items2 ? QVariantList{Total, {}, {}, {}, {}, {}, {}, {}, money(p.totalTot), money(p.totalDefAmt), {}}
                                             : QVariantList{Total, {}, {}, {}, money(p.totalListPrice), {}}));
        }
        break;
    }
    case StockListing::ItemsQuantity:
        columns("PartNo,Description,ListPrice,VendorName,Serial,StoreN,Store_Name,OnHand");
        for (auto const& p : computeItemsQuantity(year, choices.items)) {
            QVariantList const item{p.partNo, p.description, money(p.listPrice), p.vendorName};
            for (size_t i = 0; i < p.rows.size(); ++i)
                t.rows.push_back(item + QVariantList{serial(i), p.rows[i].storeN, p.rows[i].storeName, opt(p.rows[i].onHand)});
            // The summed OnHand is always written, so an item without stock rows shows 0 here
            // while a blank OnHand on a store row stays empty.
            t.rows.push_back(item + QVariantList{Total, {}, {}, p.totalOnHand});
        }
        break;
    case StockListing::Ending: {
        columns("StoreN,Store_Name,SCost");
        EndingStock e = computeEndingStock(year);
        for (auto const& r : e.rows)
            t.rows.push_back({r.storeNo, r.name, opt(r.sCost)});
        t.rows.push_back({Total, {}, money(e.total)});
        break;
    }
    case StockListing::ItemsTotal:
        t.columns = TotalLineColumns;
        // Without a group, each row starts directly with Serial.
        addTotalLines(t, {}, computeItemsTotal(year, choices.items));
        break;
    case StockListing::UnitKindTotal:
        t.columns = QStringList{QStringLiteral("UnitKind")} + TotalLineColumns;
        for (auto const& p : computeUnitKindTotal(year, choices.unitKinds))
            addTotalLines(t, {p.unitKind}, p.lines);
        break;
    case StockListing::VendorTotal:
        t.columns = QStringList{QStringLiteral("VendorNo"), QStringLiteral("VendorName")} + TotalLineColumns;
        for (auto const& p : computeVendorTotal(year, choices.vendors))
            addTotalLines(t, {p.vendorNo, p.vendorName}, p.lines);
        break;
    }
    return t;
}

} // namespace orbalt::stock::reports
