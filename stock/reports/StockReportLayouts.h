#pragma once
// The stock listings laid out for print, preview and PDF, in English or Arabic: master data
// lists, the stock row reports, the page-grouped reports and the item total lines.

#include "StockLayout.h"
#include "StockTotals.h"

#include <memory>

namespace orbalt::stock::reports {

// The reports of the stock report choices, one value per report.
enum class StockListing {
    Stores, Vendors, MasterItems, Employees, Customers, Items, StoresStock, Items2, ItemsQuantity, Ending,
    ItemsTotal, UnitKindTotal, VendorTotal,
};

// A report's printed title in the language.
QString listingTitle(StockListing which, Language lang);

// The choices of every dialog, read once the dialog closes.
struct ListingChoices {
    ItemRange items;
    StoreRange stores;
    UnitKindRange unitKinds;
    VendorRange vendors;
};

// The report computed from the year and laid out; the layout keeps its own figures.
std::unique_ptr<report::BandedReport> makeListing(db::Database& year, StockListing which, ListingChoices const& choices,
                                                  LayoutOptions const& options);

// Layouts over figures computed elsewhere (the figures are copied).
std::unique_ptr<report::BandedReport> itemsTotalLayout(std::vector<ItemTotalLine> const& lines, LayoutOptions const& options);

// Renders into a PDF file, page by page; returns the number of pages (0: no file, nothing to
// print). Throws report::ReportError when the file cannot be written.
int writeListingPdf(report::BandedReport& report, QString const& path);
inline int writeItemsTotalPdf(std::vector<ItemTotalLine> const& lines, LayoutOptions const& options, QString const& path)
{
    return writeListingPdf(*itemsTotalLayout(lines, options), path);
}

} // namespace orbalt::stock::reports
