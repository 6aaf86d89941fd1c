#pragma once
// The stock listings as figures: the master data lists, the stock rows of an item or store
// range with their value and stock-count difference, and the stock of each item per store.
// Each report reads its whole selection with a few queries; nothing runs once per store or
// item.

#include "db/Database.h"
#include "db/Money.h"

#include <QDate>
#include <QDateTime>
#include <optional>
#include <vector>

namespace orbalt::stock::reports {

using db::Money;

// ---- ranges of the selection dialogs (bounds inclusive)

// "Items With Number Ranging:": item numbers compared as text.
struct ItemRange {
    QString from;
    QString to = QStringLiteral("zzzzzzzzz");
};

// "Stores With Number Ranging:", "Parts With Number Ranging:", "Quantity With Number Ranging:".
struct StoreRange {
    qint64 fromStore = 1, toStore = 99999999;
    QString fromPart, toPart = QStringLiteral("zzzzzzzzzz");
    qint64 fromQty = 1, toQty = 99999999;   // OnHand
};

// Two text bounds as query parameters: an empty bound is the empty text (a null one would
// compare with nothing).
QVariantList textBounds(QString const& from, QString const& to);

// ---- master data lists, in key order

struct StoreListRow {
    double storeNo = 0;
    QString name, address, remark;          // Store_Name, Store_Addr, Store_rem
};
std::vector<StoreListRow> readStores(db::Database& year);

struct VendorListRow {
    QString vendorNo, name, address1;
    QDate lastInvoiceDate;
    QString city, zip;
    std::optional<bool> preferred;
};
std::vector<VendorListRow> readVendors(db::Database& year);

struct MasterItemRow {
    QString partNo, unitKind, description;
    std::optional<Money> cost, listPrice, pPrice;
    QString remarks;
};
std::vector<MasterItemRow> readMasterItems(db::Database& year);

struct EmployeeListRow {
    qint64 empNo = 0;
    QString lastName, firstName, phoneExt;
    QDateTime hireDate;
    std::optional<Money> salary;
};
std::vector<EmployeeListRow> readEmployees(db::Database& year);

struct CustomerListRow {
    QString custNo, company, addr1, city, zip, country;
};
std::vector<CustomerListRow> readCustomers(db::Database& year);

// ---- stock rows with their values

// The stock count difference: C_OnHand − OnHand, each first rounded half to even; an empty
// count counts as 0.
qint64 countDifference(std::optional<double> counted, std::optional<double> onHand);
// An amount at the stored catalogue cost, rounded to three decimals: OnHand × Cost (Tot),
// Def × Cost (DefAmt).
Money valueAtCost(double quantity, double cost);

// One stock row with its item and vendor.
struct StockLine {
    double storeN = 0;
    QString partNo, vendorNo;
    QString description, unitKind, vendorName;
    std::optional<double> onHand, counted;  // OnHand, C_OnHand as stored
    Money cost, listPrice;                  // catalogue; blank reads as 0
    double storedCost = 0;                  // Cost as stored, which the values multiply
    Money tot;                              // OnHand × Cost
    qint64 def = 0;                         // C_OnHand − OnHand
    Money defAmt;                           // Def × Cost
};

// "Items Report": every stock row of the item range in StoreN, PartNo, VendorNo order.
struct ItemsReport {
    std::vector<StockLine> rows;
    Money totalTot, totalDefAmt;
};
ItemsReport computeItemsReport(db::Database& year, ItemRange const& range);

// "Stores Stock" and "Items Report2": one page per store of the range (stores without rows
// too), its stock rows of the part and quantity ranges in PartNo, VendorNo order.
struct StoreStockPage {
    double storeNo = 0;
    QString name, remark;
    std::vector<StockLine> rows;
    Money totalListPrice, totalTot, totalDefAmt;
};
std::vector<StoreStockPage> computeStoresStock(db::Database& year, StoreRange const& range);

// "Items Quantity": one page per catalogue item of the range, every stock row of it in store
// order. The vendor shown for the item is the vendor of its first row.
struct ItemQuantityPage {
    QString partNo, description;
    Money listPrice;
    QString vendorName;
    struct Row {
        double storeN = 0;
        QString storeName;
        std::optional<double> onHand;
    };
    std::vector<Row> rows;
    double totalOnHand = 0;
};
std::vector<ItemQuantityPage> computeItemsQuantity(db::Database& year, ItemRange const& range);

// A quantity as the stock reports print it: whole numbers without decimals; blank stays blank.
QString quantityText(std::optional<double> quantity);
// A number of a store or an employee: whole numbers without decimals.
QString numberText(double number);

} // namespace orbalt::stock::reports
