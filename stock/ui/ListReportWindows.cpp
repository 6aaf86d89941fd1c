#include "StockReportWindows.h"

namespace orbalt::stock {

void addListAndTotalReports(ReportRunners&, TAccDM&, db::Notifier&, ReportOutput&, QWidget*)
{
}

} // namespace orbalt::stock
