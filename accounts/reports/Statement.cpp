/*
 * Reads the extra data the statement of account prints: the ACCState address rows for a range of
 * account numbers and the company's CompData row. Each read is a parameterised query with quoted
 * identifiers. numberText turns a phone or fax value held as a number into its digits for
 * printing.
 */
#include "Statement.h"

#include <QSqlQuery>
#include <cmath>

namespace orbalt::accounts::reports {

QHash<QString, AccountAddress> readAccountAddresses(db::Database& year, QString const& fromAcc, QString const& toAcc)
{
    auto q = [&year](QStringView name) { return year.quote(name); };
    // Both bounds are inclusive and are compared the way the database compares the AccountNo
    // column.
    QSqlQuery rows = year.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %1 >= ? AND %1 <= ?")
                                   .arg(q(u"AccountNo"), q(u"Desc"), q(u"Phone"), q(u"Fax"), q(u"Desc2"), q(u"ACCState")),
                               {fromAcc, toAcc}, db::Op::Read);
    QHash<QString, AccountAddress> out;
    while (db::nextRow(rows))
        out.insert(rows.value(0).toString(),
                   {rows.value(1).toString(), rows.value(4).toString(), rows.value(2), rows.value(3)});
    return out;
}

std::optional<CompanyInfo> readCompanyInfo(db::Database& master, int compNo)
{
    auto q = [&master](QStringView name) { return master.quote(name); };
    QSqlQuery rows = master.exec(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ?")
                                     .arg(q(u"Comp_AName"), q(u"Comp_Addr"), q(u"Comp_Phone1"), q(u"Comp_Fax"), q(u"CompData"),
                                          q(u"Comp_No")),
                                 {compNo}, db::Op::Read);
    // Only the first matching row is used.
    if (!db::nextRow(rows))
        return std::nullopt;
    return CompanyInfo{compNo, rows.value(0).toString(), rows.value(1).toString(), rows.value(2), rows.value(3)};
}

QString numberText(QVariant const& v)
{
    // A null or invalid value prints nothing.
    if (v.isNull() || !v.isValid())
        return {};
    bool ok = false;
    double d = v.toDouble(&ok);
    // A value that is not numeric prints as its own text.
    if (!ok)
        return v.toString();
    // A whole number prints without decimals, so 5551234.0 becomes 5551234; any other number
    // prints with up to 15 significant digits.
    return d == std::floor(d) ? QString::number(qint64(d)) : QString::number(d, 'g', 15);
}

} // namespace orbalt::accounts::reports
