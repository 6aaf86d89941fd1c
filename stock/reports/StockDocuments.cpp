/*
 * Reads transactions and their lines into OrderDocument values for printing, and reads the company
 * heading. computeOrders and computeInvoice only build a WHERE fragment on Orders o plus its
 * parameters. readDocuments runs that fragment twice: once for the transactions with customer,
 * employee and store names, and once for their lines. It then joins the two results in memory by
 * OrderNo and Kind. readCompanyHeading reads from its own database handle.
 */
#include "StockDocuments.h"

#include "StockRules.h"

#include <QSqlQuery>
#include <map>

namespace orbalt::stock::reports {

namespace {

Money moneyOf(QVariant const& v)
{
    return v.isNull() ? Money() : Money::fromDouble(v.toDouble());
}

QDate dateOf(QVariant const& v)
{
    return v.isNull() ? QDate() : v.toDate();
}

// A telephone or fax held in a number field: its digits.
QString numberText(QVariant const& v)
{
    // Prints the number with no decimals, so 5551234.0 reads "5551234"; a null value gives an
    // empty string.
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 0);
}

// The transactions matching `where` (on Orders o) and their lines, in OrderNo order.
std::vector<OrderDocument> readDocuments(db::Database& db, QString const& where, QVariantList const& params)
{
    std::vector<OrderDocument> docs;
    // Keyed by OrderNo and Kind, the pair on which Items joins Orders, so transactions of
    // different kinds that share a number stay apart.
    std::map<std::pair<qint64, QString>, size_t> at;
    QSqlQuery orders = db.exec(
        QStringLiteral("SELECT o.OrderNo, o.Kind, o.SaleDate, o.ShipDate, c.Company, o.ShipToAddr1, o.JobNo, e.FirstName, "
                       "o.StoreN1, o.StoreN2, s1.Store_Name, s2.Store_Name, o.SumExtPrice, o.Discount, o.AmountPaid, o.CheckPaid, "
                       "o.VisaPaid, o.Post FROM Orders o LEFT JOIN Customer c ON c.CustNo = o.CustNo "
                       "LEFT JOIN Employee e ON e.EmpNo = o.EmpNo LEFT JOIN StoreData s1 ON s1.Store_No = o.StoreN1 "
                       "LEFT JOIN StoreData s2 ON s2.Store_No = o.StoreN2 WHERE %1 ORDER BY o.OrderNo, o.Kind")
            .arg(where),
        params);
    while (db::nextRow(orders)) {
        OrderDocument d;
        d.orderNo = orders.value(0).toLongLong();
        d.kind = orders.value(1).toString();
        d.saleDate = dateOf(orders.value(2));
        d.shipDate = dateOf(orders.value(3));
        d.custName = orders.value(4).toString();
        d.location = orders.value(5).toString();
        d.jobNo = orders.value(6).toString();
        d.empName = orders.value(7).toString();
        d.storeN1 = orders.value(8).toDouble();
        d.storeN2 = orders.value(9).toDouble();
        d.storeName1 = orders.value(10).toString();
        d.storeName2 = orders.value(11).toString();
        d.itemsTotal = moneyOf(orders.value(12));
        d.discount = moneyOf(orders.value(13));
        // The balance before payments: an items total of 100 and a discount of 5 give 95.
        d.balance = d.itemsTotal - d.discount;
        d.amountPaid = moneyOf(orders.value(14));
        d.checkPaid = moneyOf(orders.value(15));
        d.visaPaid = moneyOf(orders.value(16));
        d.posted = orders.value(17).toBool();
        at[{d.orderNo, d.kind}] = docs.size();
        docs.push_back(std::move(d));
    }
    // With no transactions, the line query is not run.
    if (docs.empty())
        return docs;
    // Lines get the transaction's date when posted: those posted before it changed stay out.
    QSqlQuery lines = db.exec(
        QStringLiteral("SELECT i.OrderNo, i.Kind, i.PartNo, m.Description, m.UnitKind, i.Qty, i.EntryPrice, m.Cost, i.Discount, "
                       "i.StoreN, i.Remarks FROM Items i JOIN MItems m ON m.PartNo = i.PartNo "
                       "JOIN Orders o ON o.OrderNo = i.OrderNo AND o.Kind = i.Kind WHERE %1 AND i.TrDate = o.SaleDate "
                       "ORDER BY i.OrderNo, i.Kind, i.ItemNo")
            .arg(where),
        params);
    while (db::nextRow(lines)) {
        auto it = at.find({lines.value(0).toLongLong(), lines.value(1).toString()});
        if (it == at.end())
            continue;
        OrderDocument& d = docs[it->second];
        DocumentLine l;
        // Serials run 1, 2, 3 within each document, in ItemNo order.
        l.serial = int(d.lines.size()) + 1;
        l.partNo = lines.value(2).toString();
        l.itemName = lines.value(3).toString();
        l.unitKind = lines.value(4).toString();
        l.qty = lines.value(5).toLongLong();
        Money entry = moneyOf(lines.value(6));
        // A Damaged line shows the catalogue cost as its unit price, while its extended price is
        // computed from the entry price.
        l.unitPrice = d.kind == kinds::Damaged ? moneyOf(lines.value(7)) : entry;
        l.discount = lines.value(8).toDouble();
        l.extPrice = extPrice(entry, l.qty, l.discount);
        l.storeN = lines.value(9).toDouble();
        l.remarks = lines.value(10).toString();
        d.totalQty += l.qty;
        d.lines.push_back(std::move(l));
    }
    return docs;
}

} // namespace

std::vector<OrderDocument> computeOrders(db::Database& db, OrdersQuery const& q)
{
    QString where = QStringLiteral("o.OrderNo BETWEEN ? AND ? AND o.SaleDate BETWEEN ? AND ?");
    QVariantList params{q.fromNo, q.toNo, q.fromDate, q.toDate};
    // Parameters are appended in placeholder order; withInvoice adds a condition but no parameter.
    if (!q.kind.isEmpty()) {
        where += QStringLiteral(" AND o.Kind = ?");
        params << q.kind;
    }
    if (q.withInvoice)
        where += QStringLiteral(" AND o.ShipDate IS NOT NULL");
    return readDocuments(db, where, params);
}

std::optional<OrderDocument> computeInvoice(db::Database& db, qint64 orderNo, QString const& kind)
{
    auto docs = readDocuments(db, QStringLiteral("o.OrderNo = ? AND o.Kind = ?"), {orderNo, kind});
    // An unknown number and kind give nullopt; otherwise the first document read is returned.
    if (docs.empty())
        return std::nullopt;
    return std::move(docs.front());
}

CompanyHeading readCompanyHeading(db::Database& master, int compNo)
{
    QSqlQuery q = master.exec(QStringLiteral("SELECT Comp_AName, Comp_Addr, Comp_Mail, Comp_Phone1, Comp_Fax, Comp_Rem FROM CompData "
                                             "WHERE Comp_No = ?"),
                              {compNo});
    // Without a CompData row for compNo, every field of the heading is empty.
    if (!db::nextRow(q))
        return {};
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
            numberText(q.value(3)), numberText(q.value(4)), q.value(5).toString()};
}

} // namespace orbalt::stock::reports
