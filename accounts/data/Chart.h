#pragma once
// Rules of the chart of accounts that the data module and the chart import share: what a
// save refuses, and how an opening balance reaches the parent accounts (a Master's opening
// balance is the sum of its children's).

#include "Balance.h"

#include <QMap>
#include <QStringList>
#include <functional>
#include <optional>

namespace orbalt::accounts {

// Stored values offered by the chart window, in its order.
QStringList const& accountKinds();        // "Master", "Branch"
QStringList const& accountNatures();      // "Debit", "Credit", "D+C"
QStringList const& reportClasses();       // "Balance Sheet", "Profit and Loss", "TAccount", "Others"
QStringList const& trueFalse();           // "True", "False"

struct Refusal {
    QString text;
    QString caption;
};

// Why saving an account with this number and parent is refused; nullopt when it may be saved.
// This build: a number of two or more characters needs a parent. The second build
// (ORBALT_ACCOUNTS2) instead requires the number to begin with its parent's number.
std::optional<Refusal> chartSaveRefusal(QString const& accNo, QString const& upNo);

// Parent of an account as stored; nullopt when the account is not in the chart.
using ParentOf = std::function<std::optional<QString>(QString const& accNo)>;
ParentOf storedParents(db::Database& db);

// Ancestors from upNo upwards, nearest first. The walk ends at a blank parent, at a number not
// in the chart, and at a number already met (a loop in the chart, or the account itself).
QStringList ancestors(QString const& self, QString const& upNo, ParentOf const& parentOf);

// Opening-balance changes per account.
using BalanceChanges = QMap<QString, Money>;

// An account moves from (oldUp, oldBalance) to (newUp, newBalance): its old ancestors lose the
// old balance, its new ancestors gain the new one; where both chains meet only the difference
// remains. An insert has no old side, a delete no new side.
struct ChainSide {
    QString upNo;
    Money balance;
};
BalanceChanges openingBalanceChanges(QString const& accNo, std::optional<ChainSide> const& before,
                                     std::optional<ChainSide> const& after, ParentOf const& parentOf);

// Acc_FBal += change for each account, as increments (a concurrent change is not lost); run it
// inside the caller's transaction.
void applyBalanceChanges(db::Database& db, BalanceChanges const& changes);

} // namespace orbalt::accounts
