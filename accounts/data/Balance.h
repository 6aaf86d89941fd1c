#pragma once
// The balance of an account and the movement of Master accounts, in one place for every
// query and report: a credit-natured account's balance is F + C − D, any other F + D − C
// (null counts as 0); a Master's movement is the sum over every journal line whose account
// number begins with its number, a Branch's the sum over its own lines.

#include "db/Database.h"
#include "db/Money.h"

#include <QDate>
#include <QString>
#include <vector>

namespace orbalt::db {
class Dataset;
}

namespace orbalt::accounts {

using db::Money;

// Stored texts of the chart (Acc_Kind, Acc_D_C); the same in every language.
inline const QString KindMaster = QStringLiteral("Master");
inline const QString KindBranch = QStringLiteral("Branch");
inline const QString NatureDebit = QStringLiteral("Debit");
inline const QString NatureCredit = QStringLiteral("Credit");
inline const QString NatureBoth = QStringLiteral("D+C");

// Only "Credit" is credit-natured; "Debit", "D+C" and anything else count as debit.
bool isCreditNature(QStringView accDC);
Money accountBalance(QStringView accDC, Money opening, Money debit, Money credit);

// Sums of journal lines; a sum over no amounts is blank (hasDebit / hasCredit false).
struct Movement {
    Money debit, credit;
    bool hasDebit = false, hasCredit = false;
    QDate first, last;          // dates of the earliest and the latest line
    bool any() const { return hasDebit || hasCredit; }
    Movement& operator+=(Movement const& o);
};

// Which journal lines count: dates inclusive, a null bound is open.
struct JournalFilter {
    QDate from, to;
};

// The index range that holds every account number beginning with a prefix, on a column
// compared through Dialect::caseInsensitive (the index GAN). The range is a superset; the
// exact, case-sensitive prefix test is made beside it. Relies on the engine ordering the
// folded text by code point (SQLite NOCASE; PostgreSQL with the C collation).
struct PrefixRange {
    QString lower, upper;       // lower <= folded number < upper
    int length = 0;             // characters of the prefix, for SUBSTR
};
PrefixRange prefixRange(QString const& prefix);

// SQL condition: `column` begins with the value of parameter `:<param>`, with the range
// parameters `:<param>Lo`, `:<param>Hi`, `:<param>Len` (bindPrefix fills them).
QString prefixCondition(db::Database& db, QString const& column, QString const& param);
void bindPrefix(db::Dataset& query, QString const& param, QString const& prefix);

// Journal movement of one account by the prefix rule (kind "Master": every number beginning
// with accNo; "Branch": accNo itself; any other kind: none), through the GAN index.
Movement accountMovement(db::Database& db, QString const& accNo, QStringView kind, JournalFilter const& filter = {});

// `ACC_D_C`: one account's row with its movement `sd`, `sc`, `gd` (parameter `:Acc_No`; bind
// it with bindAccountMovement so that the range parameters follow).
QString accountMovementSql(db::Database& db);
void declareAccountMovementFields(db::Dataset& query);
void bindAccountMovement(db::Dataset& query, QString const& accNo);

// Movements of every account of the journal, read with one grouped query; Master totals are
// rolled up in memory by prefix. What reports use for whole charts.
class JournalTotals {
public:
    static JournalTotals load(db::Database& db, JournalFilter const& filter = {});
    void add(QString const& accNo, Movement const& m);
    Movement movement(QString const& accNo, QStringView kind) const;

private:
    void sort() const;
    mutable std::vector<std::pair<QString, Movement>> m_rows;   // by account number
    mutable bool m_sorted = true;
};

} // namespace orbalt::accounts
