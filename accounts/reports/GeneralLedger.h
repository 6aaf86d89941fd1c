#pragma once
// The general ledger as figures: every journal line of the accounts in a number range, dated
// inside a date range, with the account's opening balance and a running balance. Lines are read
// as they are needed, so a ledger of any length takes the same memory.

#include "TrialBalance.h"   // CostRange

#include <QHash>
#include <QSqlQuery>

namespace orbalt::accounts::reports {

// Voucher kinds as the journal stores them ("All" is the empty kind).
inline const QStringList VoucherKinds{QStringLiteral("General"), QStringLiteral("Reciept"),
                                      QStringLiteral("Payment"), QStringLiteral("CrInv")};

struct LedgerQuery {
    QString fromAcc = QStringLiteral("1");
    QString toAcc = QStringLiteral("99999");
    QDate fromDate = QDate(1988, 1, 1);
    QDate toDate = QDate(2100, 1, 1);
    std::optional<CostRange> costRange;     // the journal line's cost centre; nullopt: not filtered
    QString voucherKind;                    // one of VoucherKinds; empty: all
};

struct LedgerAccount {
    QString accNo, name, nature;
    Money fbal;                             // Acc_FBal
    Money opening;                          // Acc_FBal and the account's own lines before the range
    bool hadEarlierLines = false;

    bool isCredit() const { return isCreditNature(nature); }
};

struct LedgerLine {
    qint64 glNo = 0, glCount = 0;
    QDate date;
    Money debit, credit;
    QString remark;                         // GlTr_Rem
    QVariant kindNo;                        // Gltr_KindN, null when none
    QString kind;                           // Gltr_KindD
    bool posted = false;                    // the voucher's Gl_Post
    Money balance;                          // running balance after this line
};

// What an account's lines add up to so far.
struct LedgerTotals {
    Money debit, credit;
    int lines = 0;
    Money net;                              // movement in the account's direction
    Money ending;                           // the last running balance
};

class GeneralLedger {
public:
    // Reads the opening balances (one grouped query) and starts the line query.
    GeneralLedger(db::Database& db, LedgerQuery query);

    LedgerQuery const& query() const { return m_query; }

    // Moves to the next line; false after the last. Lines come by account number (as text),
    // then date, then remark.
    bool next();
    bool startsAccount() const { return m_startsAccount; }
    LedgerAccount const& account() const { return m_account; }
    LedgerLine const& line() const { return m_line; }
    // The current account's lines up to and including the current one.
    LedgerTotals const& totals() const { return m_totals; }

private:
    struct Opening {
        Money debit, credit;
    };
    void readOpenings();

    db::Database& m_db;
    LedgerQuery m_query;
    QHash<QString, Opening> m_openings;
    db::RowStream m_lines;
    LedgerAccount m_account;
    LedgerLine m_line;
    LedgerTotals m_totals;
    bool m_startsAccount = false;
};

} // namespace orbalt::accounts::reports
