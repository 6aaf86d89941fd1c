/*
 * Passes the listing table unchanged to the shared spreadsheet writer.
 */
#include "ListingExport.h"

#include "report/Xlsx.h"

namespace orbalt::accounts::reports {

void exportListing(ListingTable const& table, QString const& path)
{
    report::writeRowTableXlsx(table, path);
}

} // namespace orbalt::accounts::reports
