/*
 * Turns each computed stock report into text, one line per row with its fields separated by '|',
 * so two computations can be compared in one string assertion and a mismatch points at the
 * differing row. num and amt format single values; the dump overloads for whole reports and pages
 * call the per-row overloads and then add the totals line. Amounts are written from Money's raw
 * integer, so no conversion to double can hide a difference.
 */
#pragma once
// The computed stock reports as text, every field, so that two computations compare in one
// assertion and a difference shows where it is.

#include "StockTotals.h"

namespace orbalt::test {

using namespace orbalt::stock::reports;

inline QString num(std::optional<double> v)
{
    // Seventeen significant digits are enough to tell any two doubles apart; a missing value
    // prints "-".
    return v ? QString::number(*v, 'g', 17) : QStringLiteral("-");
}

// An amount with all four stored decimals.
inline QString amt(Money m)
{
    // The sign is split off first so that the division and remainder work on a non-negative value.
    // With a Scale of 10000, raw −12050 gives "-1.2050".
    qint64 raw = m.raw();
    QString sign = raw < 0 ? QStringLiteral("-") : QString();
    raw = raw < 0 ? -raw : raw;
    return sign + QString::number(raw / Money::Scale) + u'.' + QString::number(raw % Money::Scale).rightJustified(4, u'0');
}

inline QString dump(StockLine const& s)
{
    // All thirteen fields of the stock line appear, so a change in any one of them shows in the
    // comparison.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11|%12|%13\n")
        .arg(num(s.storeN), s.partNo, s.vendorNo, s.description, s.unitKind, s.vendorName, num(s.onHand), num(s.counted),
             amt(s.cost), amt(s.listPrice), amt(s.tot), QString::number(s.def), amt(s.defAmt));
}

inline QString dump(ItemsReport const& r)
{
    QString out;
    for (auto const& s : r.rows)
        out += dump(s);
    return out + QStringLiteral("total %1 %2\n").arg(amt(r.totalTot), amt(r.totalDefAmt));
}

inline QString dump(std::vector<StoreStockPage> const& pages)
{
    QString out;
    for (auto const& p : pages) {
        // Each store page gives a header line, then its rows, then its own totals.
        out += QStringLiteral("store %1 %2 %3\n").arg(num(p.storeNo), p.name, p.remark);
        for (auto const& s : p.rows)
            out += dump(s);
        out += QStringLiteral("total %1 %2 %3\n").arg(amt(p.totalListPrice), amt(p.totalTot), amt(p.totalDefAmt));
    }
    return out;
}

inline QString dump(std::vector<ItemQuantityPage> const& pages)
{
    QString out;
    for (auto const& p : pages) {
        out += QStringLiteral("item %1|%2|%3|%4\n").arg(p.partNo, p.description, amt(p.listPrice), p.vendorName);
        for (auto const& r : p.rows)
            out += QStringLiteral("  %1|%2|%3\n").arg(num(r.storeN), r.storeName, num(r.onHand));
        out += QStringLiteral("total %1\n").arg(num(p.totalOnHand));
    }
    return out;
}

inline QString dump(ItemTotalLine const& l)
{
    // The total quantity comes before the colon and each stock cell follows it, so two cells of
    // equal quantity in one store still show up separately.
    QString out = QStringLiteral("%1|%2|%3|%4:").arg(l.partNo, l.description, amt(l.listPrice), QString::number(l.totalQty));
    for (auto const& c : l.stock)
        out += QStringLiteral(" %1/%2/%3/%4").arg(num(c.storeN), c.storeName, c.vendorNo, num(c.onHand));
    return out + u'\n';
}

inline QString dump(std::vector<ItemTotalLine> const& lines)
{
    QString out;
    for (auto const& l : lines)
        out += dump(l);
    return out;
}

inline QString dump(std::vector<UnitKindPage> const& pages)
{
    QString out;
    for (auto const& p : pages)
        out += QStringLiteral("kind %1\n").arg(p.unitKind) + dump(p.lines);
    return out;
}

inline QString dump(std::vector<VendorPage> const& pages)
{
    QString out;
    for (auto const& p : pages)
        out += QStringLiteral("vendor %1 %2\n").arg(p.vendorNo, p.vendorName) + dump(p.lines);
    return out;
}

inline QString dump(EndingStock const& e)
{
    QString out;
    for (auto const& r : e.rows)
        out += QStringLiteral("%1|%2|%3\n").arg(num(r.storeNo), r.name, r.sCost ? amt(*r.sCost) : QStringLiteral("-"));
    return out + QStringLiteral("total %1\n").arg(amt(e.total));
}

} // namespace orbalt::test
