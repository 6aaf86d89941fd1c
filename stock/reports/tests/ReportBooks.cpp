/*
 * Writes the test company-year's rows straight into its tables with bound INSERT statements, and
 * reads the golden files the reports are compared with. SetUp registers company 1's year 2004 in
 * the test data root and opens it by its alias; every helper then writes through year(), so SetUp
 * must run before any of them. Unset optional values go in as null: invalid ship and last-invoice
 * dates and empty remarks become a null QVariant, and so do the default QVariant arguments. An
 * order's extra fields become extra columns of the same statement.
 */
#include "ReportBooks.h"

#include "store/DataRoot.h"

#include <QFile>

namespace orbalt::test {

void ReportBooks::SetUp()
{
    root().addCompanyYear(1, QStringLiteral("2004"));
    // year() dereferences this pointer, which stays null until this line, so no helper may be
    // called before SetUp.
    m_year = &root().open(store::DataRoot::aliasName(1, QStringLiteral("2004")));
}

void ReportBooks::store(double no, QString const& name)
{
    exec(QStringLiteral("INSERT INTO StoreData (Store_No, Store_Name) VALUES (?, ?)"), {no, name});
}

void ReportBooks::vendor(QString const& no, QString const& name, QString const& country)
{
    exec(QStringLiteral("INSERT INTO Vendors (VendorNo, VendorName, Country) VALUES (?, ?, ?)"), {no, name, country});
}

void ReportBooks::item(QString const& partNo, QString const& description, QVariant cost, QVariant listPrice, QString const& unitKind)
{
    exec(QStringLiteral("INSERT INTO MItems (PartNo, Description, Cost, ListPrice, UnitKind) VALUES (?, ?, ?, ?, ?)"),
         {partNo, description, cost, listPrice, unitKind});
}

void ReportBooks::stockRow(double storeN, QString const& partNo, QString const& vendorNo, QVariant onHand, QVariant initQ,
                           QVariant onOrder, QVariant cOnHand)
{
    exec(QStringLiteral("INSERT INTO Parts (StoreN, PartNo, VendorNo, OnHand, InitQ, OnOrder, C_OnHand) VALUES (?, ?, ?, ?, ?, ?, ?)"),
         {storeN, partNo, vendorNo, onHand, initQ, onOrder, cOnHand});
}

void ReportBooks::customer(QString const& no, QString const& company, QString const& phone, QDate lastInvoice)
{
    exec(QStringLiteral("INSERT INTO Customer (CustNo, Company, Phone, LastInvoiceDate) VALUES (?, ?, ?, ?)"),
         {no, company, phone, lastInvoice.isValid() ? QVariant(lastInvoice) : QVariant()});
}

void ReportBooks::employee(int no, QString const& firstName)
{
    exec(QStringLiteral("INSERT INTO Employee (EmpNo, FirstName) VALUES (?, ?)"), {no, firstName});
}

void ReportBooks::order(OrderRow const& o)
{
    // The four fixed columns come first; each key of fields is then appended in QVariantMap's
    // sorted key order, with its value at the same position so names and values stay paired.
    QStringList names{QStringLiteral("OrderNo"), QStringLiteral("Kind"), QStringLiteral("SaleDate"), QStringLiteral("ShipDate")};
    QVariantList values{o.orderNo, o.kind, o.saleDate, o.shipDate.isValid() ? QVariant(o.shipDate) : QVariant()};
    for (auto it = o.fields.cbegin(); it != o.fields.cend(); ++it) {
        names << it.key();
        values << it.value();
    }
    // One placeholder per column; only the values are bound, the column names go into the SQL text
    // as given. For example, fields {VendorNo, SumExtPrice} give "INSERT INTO Orders
    // (OrderNo,Kind,SaleDate,ShipDate,SumExtPrice,VendorNo) VALUES (?,?,?,?,?,?)".
    QStringList marks(names.size(), QStringLiteral("?"));
    exec(QStringLiteral("INSERT INTO Orders (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')), values);
}

void ReportBooks::line(LineRow const& l)
{
    // Only the remarks turn into null when empty; a zero EntryPrice, Discount or StoreN is written
    // as the number 0.
    exec(QStringLiteral("INSERT INTO Items (OrderNo, Kind, ItemNo, PartNo, TrDate, Qty, StoreN, EntryPrice, Discount, VendorNo, Remarks) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {l.orderNo, l.kind, l.itemNo, l.partNo, l.trDate, l.qty, l.storeN, l.entryPrice, l.discount, l.vendorNo,
          l.remarks.isEmpty() ? QVariant() : QVariant(l.remarks)});
}

QStringList goldenLines(QString const& name)
{
    // ORBALT_GOLDEN_DIR is a string literal joined at compile time with the slash, so the name is
    // taken relative to that directory.
    QFile f(QStringLiteral(ORBALT_GOLDEN_DIR "/") + name);
    if (!f.open(QIODevice::ReadOnly)) {
        // ADD_FAILURE does not stop the test; the empty list returned then fails the comparison
        // the caller makes.
        ADD_FAILURE() << "no golden file " << name.toStdString();
        return {};
    }
    // Splitting keeps empty parts, and only the one empty string after the final newline is
    // removed. For example, "a\nb\n" gives ["a","b",""] and then ["a","b"], while a blank line
    // inside the file still counts as a line.
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace orbalt::test
