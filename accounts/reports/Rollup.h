#pragma once
// The balance rule and the Master roll-up as the reports apply them to whole charts: journal
// sums are read once per account number, then a Master takes every number that begins with its
// own. (The same rule as accounts/data/Balance.h, in the form a whole-chart report needs.)

#include "db/Money.h"

#include <QDate>
#include <QString>
#include <utility>
#include <vector>

namespace orbalt::accounts::reports {

using db::Money;

inline const QString KindMaster = QStringLiteral("Master");
inline const QString KindBranch = QStringLiteral("Branch");

// Only "Credit" is credit-natured; "Debit", "D+C" and anything else count as debit.
bool isCreditNature(QStringView accDC);
// Credit-natured: F + C − D; any other: F + D − C.
Money accountBalance(QStringView accDC, Money opening, Money debit, Money credit);

// Sums of journal lines. A sum over no amount is blank (hasDebit / hasCredit false).
struct Sums {
    Money debit, credit;
    bool hasDebit = false, hasCredit = false;
    QDate first, last;              // dates of the earliest and the latest line

    Sums& operator+=(Sums const& o);
};

// Sums per account number, and the prefix roll-up over them.
class PrefixRollup {
public:
    void add(QString const& accNo, Sums const& sums);
    // After the last add: orders the numbers (as text, code unit by code unit).
    void finish();

    // "Master": every number beginning with accNo; "Branch": accNo itself; any other kind
    // (or an empty number): nothing, as the prefix-rule query gives.
    Sums sumsFor(QString const& accNo, QStringView kind) const;

private:
    std::vector<std::pair<QString, Sums>> m_rows;
};

} // namespace orbalt::accounts::reports
