/*
 * Implements the balance rule and the prefix roll-up of journal sums by account number. add
 * collects sums in any order, and finish sorts them by number and merges repeated numbers. sumsFor
 * then binary-searches the sorted list, so finish must run after the last add and before any
 * sumsFor. A Master account sums every number that starts with its own; a Branch account takes
 * only its exact number.
 */
#include "Rollup.h"

#include <algorithm>

namespace orbalt::accounts::reports {

bool isCreditNature(QStringView accDC)
{
    // Only the exact text "Credit" counts as credit nature; anything else, empty included, is
    // debit nature.
    return accDC == u"Credit";
}

Money accountBalance(QStringView accDC, Money opening, Money debit, Money credit)
{
    // For example, a credit-nature account opening at 100 with 30 debit and 50 credit ends at 120,
    // while a debit-nature account with the same figures ends at 80.
    return isCreditNature(accDC) ? opening + credit - debit : opening + debit - credit;
}

Sums& Sums::operator+=(Sums const& o)
{
    debit += o.debit;
    credit += o.credit;
    // The flags combine with OR, so a merged sum is blank on a side only when both sums were blank
    // there.
    hasDebit = hasDebit || o.hasDebit;
    hasCredit = hasCredit || o.hasCredit;
    // The earliest valid first date and the latest valid last date win. An invalid date on either
    // side never replaces a valid one.
    if (o.first.isValid() && (!first.isValid() || o.first < first))
        first = o.first;
    if (o.last.isValid() && (!last.isValid() || o.last > last))
        last = o.last;
    return *this;
}

void PrefixRollup::add(QString const& accNo, Sums const& sums)
{
    m_rows.emplace_back(accNo, sums);
}

void PrefixRollup::finish()
{
    std::sort(m_rows.begin(), m_rows.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    // One number given twice is one account.
    std::vector<std::pair<QString, Sums>> merged;
    merged.reserve(m_rows.size());
    for (auto& r : m_rows) {
        // After sorting, equal numbers sit next to each other, so comparing with the last merged
        // entry is enough.
        if (!merged.empty() && merged.back().first == r.first)
            merged.back().second += r.second;
        else
            merged.push_back(std::move(r));
    }
    m_rows = std::move(merged);
}

Sums PrefixRollup::sumsFor(QString const& accNo, QStringView kind) const
{
    bool master = kind == KindMaster;
    // Any kind other than Master or Branch, or an empty number, yields an empty Sums.
    if ((!master && kind != KindBranch) || accNo.isEmpty())
        return {};
    // lower_bound finds the first number not less than accNo. For a Branch account that entry must
    // equal accNo, or the result is empty.
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), accNo,
                               [](auto const& row, QString const& key) { return row.first < key; });
    Sums s;
    if (!master)
        return it != m_rows.end() && it->first == accNo ? it->second : s;
    // In this order, the numbers that begin with accNo follow it directly.
    for (; it != m_rows.end() && it->first.startsWith(accNo); ++it)
        s += it->second;
    return s;
}

} // namespace orbalt::accounts::reports
