#pragma once
// The balance rule and the Master roll-up as the reports name them; the rule itself lives once,
// in accounts/data/Balance.h.

#include "Balance.h"

namespace orbalt::accounts::reports {

using db::Money;
using accounts::KindMaster;
using accounts::KindBranch;
using accounts::isCreditNature;
using accounts::accountBalance;

// Sums of journal lines. A sum over no amount is blank (hasDebit / hasCredit false).
using Sums = accounts::Movement;

// An ending balance on its heavier side: credit when the credit side is at least the debit
// side, so that equal sides end with zero on both.
struct Ending {
    Money debit, credit;
};
inline Ending endingBalance(Money debitSide, Money creditSide)
{
    return creditSide >= debitSide ? Ending{Money(), creditSide - debitSide} : Ending{debitSide - creditSide, Money()};
}

// Sums per account number, and the prefix roll-up over them.
class PrefixRollup {
public:
    PrefixRollup() = default;
    explicit PrefixRollup(accounts::JournalTotals totals) : m_totals(std::move(totals)) {}
    void add(QString const& accNo, Sums const& sums) { m_totals.add(accNo, sums); }
    // "Master": every number beginning with accNo; "Branch": accNo itself; any other kind
    // (or an empty number): nothing, as the prefix-rule query gives.
    Sums sumsFor(QString const& accNo, QStringView kind) const { return m_totals.movement(accNo, kind); }

private:
    accounts::JournalTotals m_totals;
};

} // namespace orbalt::accounts::reports
