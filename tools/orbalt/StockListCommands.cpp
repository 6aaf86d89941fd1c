/*
 * Defines the stock list and total reports. Each is a StockReportDef whose flags come from one of
 * four range kinds and whose run turns those flags into ListingChoices. Flags keeps the typed text
 * as strings, with the dialogs' defaults. The integer boxes are parsed only when the report runs,
 * so a bad number is refused then, with a StoreError. Each listing owns its own Flags, which the
 * option binder and the run closure share.
 */
#include "StockReportCommands.h"

#include "StockListTables.h"

#include <CLI/CLI.hpp>

namespace orbalt::admin {

namespace {

using stock::reports::ListingChoices;
using stock::reports::StockListing;

// The dialogs' boxes as typed: texts, numbers read when the report runs.
struct Flags {
    // The item range runs from the empty text up to nine z's by default, and the ranges are
    // compared as text.
    std::string fromPart, toPart = "zzzzzzzzz";
    std::string fromStore = "1", toStore = "99999999";
    std::string fromStorePart, toStorePart = "zzzzzzzzzz";
    std::string fromQty = "1", toQty = "99999999";
    std::string fromKind, toKind, fromVendor, toVendor;
};

// Trims the text, then reads a whole number: " 12 " gives 12, while "1.5" or an empty box throws a
// refusal that names the text.
qint64 integerBox(std::string const& text)
{
    bool ok = false;
    qint64 n = QString::fromStdString(text).trimmed().toLongLong(&ok);
    if (!ok)
        throw store::StoreError(QStringLiteral("'%1' is not a valid integer value").arg(QString::fromStdString(text)));
    return n;
}

ListingChoices choices(Flags const& f)
{
    auto q = [](std::string const& s) { return QString::fromStdString(s); };
    ListingChoices c;
    c.items = {q(f.fromPart), q(f.toPart)};
    // The integer boxes are parsed in the order they are written here (stores from and to, then
    // quantity from and to), so the first bad one in that order is the one named.
    c.stores = {integerBox(f.fromStore), integerBox(f.toStore), q(f.fromStorePart), q(f.toStorePart), integerBox(f.fromQty),
                integerBox(f.toQty)};
    c.unitKinds = {q(f.fromKind), q(f.toKind)};
    c.vendors = {q(f.fromVendor), q(f.toVendor)};
    return c;
}

// Selects which set of range flags a listing takes; None adds no flags.
enum class Range { None, Items, Stores, UnitKinds, Vendors };

void addRange(CLI::App& app, Flags& f, Range range)
{
    switch (range) {
    case Range::None:
        break;
    case Range::Items:
        app.add_option("--from-part", f.fromPart, "Items With Number Ranging: from (compared as text)")->capture_default_str();
        app.add_option("--to-part", f.toPart, "to")->capture_default_str();
        break;
    case Range::Stores:
        app.add_option("--from-store", f.fromStore, "Stores With Number Ranging: from")->capture_default_str();
        app.add_option("--to-store", f.toStore, "to")->capture_default_str();
        // Under Stores, --from-part and --to-part are bound to the store-part fields with their
        // own defaults, not to the item range fields.
        app.add_option("--from-part", f.fromStorePart, "Parts With Number Ranging: from")->capture_default_str();
        app.add_option("--to-part", f.toStorePart, "to")->capture_default_str();
        app.add_option("--from-qty", f.fromQty, "Quantity With Number Ranging: from (on hand)")->capture_default_str();
        app.add_option("--to-qty", f.toQty, "to")->capture_default_str();
        break;
    case Range::UnitKinds:
        // These two have no defaults, so an empty pair goes into ListingChoices as it is.
        app.add_option("--from-kind", f.fromKind, "Unit Kind Range: from (without both, nothing is selected)");
        app.add_option("--to-kind", f.toKind, "to");
        break;
    case Range::Vendors:
        app.add_option("--from-vendor", f.fromVendor, "Vendor Range: from vendor number (without both, nothing is selected)");
        app.add_option("--to-vendor", f.toVendor, "to");
        break;
    }
}

StockReportDef listing(char const* name, char const* help, StockListing which, Range range)
{
    // One Flags per listing, held by both closures, so the values parsed for that subcommand are
    // the ones its run reads.
    auto flags = std::make_shared<Flags>();
    return {name, help, [flags, range](CLI::App& app) { addRange(app, *flags, range); },
            [flags, which](StockReportRun const& run) {
                ListingChoices const c = choices(*flags);
                StockReportOutput out;
                // PDF builds only the layout and the other formats build only the table; the title
                // is set on the table in both cases, and runStockReport also passes it to
                // writePdf.
                if (run.format == u"pdf")
                    out.layout = stock::reports::makeListing(run.year, which, c, run.layout);
                else
                    out.table = stock::reports::listingTable(run.year, which, c);
                out.table.title = stock::reports::listingTitle(which, run.layout.language);
                return out;
            }};
}

} // namespace

std::vector<StockReportDef> listAndTotalReports()
{
    return {
        listing("stock-stores", "Stores Report: every store", StockListing::Stores, Range::None),
        listing("stock-vendors", "Vendors Report: every vendor", StockListing::Vendors, Range::None),
        listing("stock-master-items", "Master Items Report: the item catalogue", StockListing::MasterItems, Range::None),
        listing("stock-employees", "Employees Report", StockListing::Employees, Range::None),
        listing("stock-customers", "Customers Report", StockListing::Customers, Range::None),
        listing("stock-items", "Items Report: stock rows with the count difference and value", StockListing::Items, Range::Items),
        listing("stock-stores-stock", "Stores Stock: the stock of each store", StockListing::StoresStock, Range::Stores),
        listing("stock-items2", "Items Report2: each store's stock with the count difference", StockListing::Items2, Range::Stores),
        listing("stock-items-quantity", "Items Quantity: each item's quantity per store", StockListing::ItemsQuantity, Range::Items),
        listing("stock-ending", "Ending Stock: the stock value of each store", StockListing::Ending, Range::None),
        listing("stock-items-total", "Items Total Report: one line per item", StockListing::ItemsTotal, Range::Items),
        listing("stock-unit-kind-total", "UnitKind Total Report: items per unit kind", StockListing::UnitKindTotal, Range::UnitKinds),
        listing("stock-vendor-total", "Vendor Total Report: items per vendor", StockListing::VendorTotal, Range::Vendors),
    };
}

} // namespace orbalt::admin
