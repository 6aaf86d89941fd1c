#pragma once
// The master data lists as figures: the companies of the master database, the cost centres
// and the chart of accounts of a year, the chart with each account's journal movement and
// ending balance.

#include "Rollup.h"

#include "db/Database.h"

#include <vector>

namespace orbalt::accounts::reports {

struct CompanyRow {
    qint64 no = 0;
    QString name, manager;                  // Comp_AName, Comp_Mang
    QVariant phone, fax;                    // Comp_Phone1, Comp_Fax: numbers, null when blank
};

// Every company in Comp_No order.
std::vector<CompanyRow> readCompanies(db::Database& master);

struct CostCentreRow {
    qint64 no = 0;
    QString name, remarks;
};

// Every cost centre in Cost_No order.
std::vector<CostCentreRow> readCostCentres(db::Database& year);

struct ChartListRow {
    QString accNo, name, kind, upNo, nature;
    Money fbal;                             // Acc_FBal
    Sums movement;                          // every journal line of the year (Master: rolled up)
    Money ending;                           // fbal and the movement, in the account's direction
    bool printed = true;                    // false: a direct branch of a Master not to be printed

    bool isMaster() const { return kind == KindMaster; }
};

// The whole chart in account-number order (compared as text). A Master whose Acc_Print is
// "False" hides the Branch rows after it whose Acc_Up_No is its number (both read as whole
// numbers), until the next Master; a parent that is not a whole number hides nothing.
std::vector<ChartListRow> computeChartList(db::Database& year);

// A phone or fax number as printed: whole numbers without decimals; blank stays blank.
QString phoneText(QVariant const& number);

} // namespace orbalt::accounts::reports
