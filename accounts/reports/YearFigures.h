#pragma once
// The year at a glance: revenue, expenses and result of each month, and the balance of the
// cash accounts (the cash or bank accounts of the receipt and payment vouchers) at each
// month's end.

#include "db/Database.h"
#include "db/Money.h"

#include <QDate>
#include <QString>
#include <array>
#include <vector>

namespace orbalt::accounts::reports {

using db::Money;

constexpr int YearMonths = 12;

// The journal of one account, month by month from the first month, and before it.
struct AccountMonths {
    QString accNo;
    Money debitBefore, creditBefore;
    std::array<Money, YearMonths> debit{}, credit{};
};

// One grouped pass over the journal: every account with lines up to the twelfth month's end.
std::vector<AccountMonths> monthlyMovements(db::Database& db, QDate firstMonth);

struct MonthFigures {
    QDate month;                 // its first day
    Money revenue;               // credit-natured profit-and-loss and trading accounts: C − D
    Money expenses;              // the other accounts of those classes: D − C
    Money cash;                  // the cash accounts' balance at the month's end
    Money result() const { return revenue - expenses; }
};

struct YearFigures {
    std::vector<MonthFigures> months;   // twelve, from the first month
    Money openingCash;
    int cashAccounts = 0;               // how many accounts the cash line sums
};

YearFigures computeYearFigures(db::Database& db, QDate firstMonth);

} // namespace orbalt::accounts::reports
