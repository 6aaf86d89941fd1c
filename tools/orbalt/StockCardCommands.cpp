#include "StockReportCommands.h"

namespace orbalt::admin {

std::vector<StockReportDef> documentAndCardReports()
{
    return {};
}

} // namespace orbalt::admin
