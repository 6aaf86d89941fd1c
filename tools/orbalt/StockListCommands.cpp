#include "StockReportCommands.h"

namespace orbalt::admin {

std::vector<StockReportDef> listAndTotalReports()
{
    return {};
}

} // namespace orbalt::admin
