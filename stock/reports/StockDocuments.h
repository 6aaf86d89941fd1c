#pragma once
// The transaction documents: the invoice printed from the transaction window and the orders
// report, one document per transaction with its lines. Two queries for the whole selection.

#include "db/Database.h"
#include "db/Money.h"

#include <QDate>
#include <optional>
#include <vector>

namespace orbalt::stock::reports {

using db::Money;

// The orders dialog's choices; an empty kind is "All".
struct OrdersQuery {
    double fromNo = 1, toNo = 9999999;
    QDate fromDate{1988, 1, 1}, toDate = QDate::currentDate();
    QString kind;
    bool withInvoice = false;               // only transactions with an invoice date
};

struct DocumentLine {
    int serial = 0;                         // 1, 2, … in each transaction
    QString partNo, itemName, unitKind;
    qint64 qty = 0;
    Money unitPrice;                        // EntryPrice; for "Damaged" the catalogue cost
    double discount = 0;
    Money extPrice;                         // r(EntryPrice) × Qty × (100 − Discount) / 100
    double storeN = 0;
    QString remarks;
};

struct OrderDocument {
    qint64 orderNo = 0;
    QString kind;
    QDate saleDate, shipDate;
    QString custName, location, jobNo, empName;   // location: ShipToAddr1
    double storeN1 = 0, storeN2 = 0;
    QString storeName1, storeName2;
    Money itemsTotal, discount, balance, amountPaid, checkPaid, visaPaid;   // balance: "Tot"
    bool posted = false;
    std::vector<DocumentLine> lines;        // those dated the transaction's SaleDate
    qint64 totalQty = 0;
};

std::vector<OrderDocument> computeOrders(db::Database& db, OrdersQuery const& query);
// "Print Invoice": the transaction itself, whatever its dates; nothing when it does not exist.
std::optional<OrderDocument> computeInvoice(db::Database& db, qint64 orderNo, QString const& kind);

// The page heading of the invoice: the open company's row of CompData.
struct CompanyHeading {
    QString name, address, email, phone, fax, remark;
};
CompanyHeading readCompanyHeading(db::Database& master, int compNo);

} // namespace orbalt::stock::reports
