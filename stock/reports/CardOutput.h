#pragma once
// The documents and cards as tables (CSV, spreadsheet: the data model's field names, the
// computed values by their report names) and as printed pages in either language.

#include "GroupedLayout.h"
#include "StockCards.h"
#include "StockDocuments.h"

#include "report/RowTable.h"

#include <memory>

namespace orbalt::stock::reports {

report::RowTable itemCardTable(std::vector<ItemCard> const& cards);
report::RowTable storeCardTable(std::vector<StoreCard> const& cards);
report::RowTable transfersTable(std::vector<ItemTransfers> const& items);
report::RowTable vendorCardTable(std::vector<VendorCard> const& cards);
report::RowTable ordersTable(std::vector<OrderDocument> const& docs);

std::unique_ptr<GroupedReport> itemCardReport(std::vector<ItemCard> const& cards, LayoutOptions const& o);
// The item cards as the reader gives them, one at a time: memory stays flat however many print.
// Renders once.
std::unique_ptr<GroupedReport> itemCardReport(ItemCardReader& reader, LayoutOptions const& o);
std::unique_ptr<GroupedReport> storeCardReport(std::vector<StoreCard> const& cards, LayoutOptions const& o);
std::unique_ptr<GroupedReport> transfersReport(std::vector<ItemTransfers> const& items, LayoutOptions const& o);
std::unique_ptr<GroupedReport> vendorCardReport(std::vector<VendorCard> const& cards, LayoutOptions const& o);
std::unique_ptr<GroupedReport> ordersReport(std::vector<OrderDocument> const& docs, LayoutOptions const& o);
// The invoice: the company's address lines head each page.
std::unique_ptr<GroupedReport> invoiceReport(std::vector<OrderDocument> const& docs, CompanyHeading const& company,
                                             LayoutOptions const& o);

// The two signature lines of a kind's documents.
QStringList signatureLines(QString const& kind, Language lang);

} // namespace orbalt::stock::reports
