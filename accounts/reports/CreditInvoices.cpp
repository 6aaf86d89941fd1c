/*
 * Reads the MVoucher invoice heads that fall within the number and date range, and within the
 * terms range when one is set. For each head it walks the DVoucher lines tied to it by VNo and
 * VDate through setMaster, restarting them with first(). Per invoice, the customer's name and
 * address come from one scalar query each on AccData and ACCState, using the second columns when
 * arabicNames is set. splitAmount rounds an amount to thousandths for the two printed columns.
 */
#include "CreditInvoices.h"

#include "db/Dataset.h"
#include "schema/Schema.h"

namespace orbalt::accounts::reports {

namespace {

QString lineText(QString const& remarks, QString const& details)
{
    // For example, "Blue" and "Box" give "Blue/Box", and an empty remark gives "Box".
    return remarks.isEmpty() ? details : remarks + u'/' + details;
}

} // namespace

std::vector<CreditInvoice> readCreditInvoices(db::Database& year, CreditInvoiceQuery const& q)
{
    db::Dataset heads(year, schema::table(u"MVoucher"));
    QString condition = QStringLiteral("VNo BETWEEN :fn AND :tn AND VDate BETWEEN :fd AND :td");
    QVariantMap params{{QStringLiteral("fn"), q.fromNo}, {QStringLiteral("tn"), q.toNo},
                       {QStringLiteral("fd"), q.fromDate}, {QStringLiteral("td"), q.toDate}};
    // With the default pair "15" to "60", terms "20" pass. Terms "7" do not, because as text it
    // sorts after "60".
    if (q.terms) {
        condition += QStringLiteral(" AND Terms >= :ft AND Terms <= :tt");
        params.insert(QStringLiteral("ft"), q.terms->first);
        params.insert(QStringLiteral("tt"), q.terms->second);
    }
    heads.setFilter(condition, params);
    heads.open();

    db::Dataset lines(year, schema::table(u"DVoucher"));
    // The lines come ordered by invoice, date and serial number, so they print in SN order.
    lines.setIndexFields({QStringLiteral("VNo"), QStringLiteral("VDate"), QStringLiteral("SN")});
    lines.setMaster(&heads, {QStringLiteral("VNo"), QStringLiteral("VDate")}, {QStringLiteral("VNo"), QStringLiteral("VDate")});
    lines.open();

    // Each call runs one query, so every invoice costs two lookups.
    auto accountText = [&](QString const& sql, QString const& accNo) {
        return year.scalar(sql, {accNo}).toString();
    };
    QString const nameSql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                .arg(year.quote(q.arabicNames ? u"Acc_AName2" : u"Acc_AName"), year.quote(u"AccData"), year.quote(u"Acc_No"));
    QString const addressSql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                   .arg(year.quote(q.arabicNames ? u"Desc2" : u"Desc"), year.quote(u"ACCState"), year.quote(u"AccountNo"));

    std::vector<CreditInvoice> invoices;
    for (bool ok = heads.first(); ok && !heads.eof(); ok = heads.next()) {
        CreditInvoice inv;
        inv.no = heads.asInt(u"VNo");
        inv.date = heads.asDate(u"VDate");
        inv.lpo = heads.asString(u"LPO");
        inv.terms = heads.asString(u"Terms");
        inv.amountText = heads.asString(u"TAmount");
        inv.customerNo = heads.asString(u"DbAcc");
        // The name is trimmed; the address is kept as stored.
        inv.customerName = accountText(nameSql, inv.customerNo).trimmed();
        inv.customerAddress = accountText(addressSql, inv.customerNo);
        for (bool more = lines.first(); more && !lines.eof(); more = lines.next()) {
            CreditInvoiceLine l{lines.asInt(u"SN"), lines.asString(u"CodeNo"), lines.asString(u"Unit"),
                                lineText(lines.asString(u"Remarks"), lines.asString(u"Details")), lines.value(u"Qty"),
                                lines.asMoney(u"UnitPrice"), lines.asMoney(u"Amount")};
            // The total is the sum of the line amounts; TAmount is only carried along as text.
            inv.total += l.amount;
            inv.lines.push_back(std::move(l));
        }
        invoices.push_back(std::move(inv));
    }
    return invoices;
}

SplitAmount splitAmount(Money m)
{
    // Both columns come from the amount rounded to its printed three decimals.
    qint64 raw = m.raw();
    qint64 const step = Money::Scale / 1000;
    // Integer division truncates toward zero, so adding or subtracting half a step rounds half
    // away from zero. For example, 12.3456 becomes 12346 thousandths.
    qint64 rounded = (raw >= 0 ? raw + step / 2 : raw - step / 2) / step;   // thousandths
    qint64 const whole = rounded / 1000;
    // abs keeps the sign off the decimals, so -3.5 prints as "-3" and "500".
    qint64 const thousandths = std::abs(rounded % 1000);
    SplitAmount s;
    if (whole != 0)
        s.whole = QString::number(whole);
    else if (rounded < 0)
        s.whole = QStringLiteral("-");
    // Only a rounded zero gets blank decimals; 5.0 prints "5" and "000".
    s.decimals = (whole == 0 && thousandths == 0) ? QStringLiteral("   ") : QStringLiteral("%1").arg(thousandths, 3, 10, QChar(u'0'));
    return s;
}

} // namespace orbalt::accounts::reports
