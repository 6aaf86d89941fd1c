/*
 * Defines addDocumentAndCardReports with an empty body, so calling it changes nothing.
 */
#include "StockReportWindows.h"

namespace orbalt::stock {

void addDocumentAndCardReports(ReportRunners&, TAccDM&, db::Notifier&, ReportOutput&, QWidget*)
{
}

} // namespace orbalt::stock
