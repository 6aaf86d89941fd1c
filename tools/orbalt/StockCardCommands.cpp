/*
 * Builds the definitions of the stock item card, store card, transfers, vendor card, orders and
 * invoice subcommands. Each definition pairs a name and help text with two functions. One adds
 * options to a CLI11 subcommand, and the other, given a StockReportRun, builds a query and
 * computes the rows into a StockReportOutput. Option values sit in shared_ptr storage captured by
 * both functions, so what parsing writes is what the run reads. The output helper builds a table
 * always and a PDF layout only for pdf, and stores the kept rows in `data` with them. Date, number
 * and kind options are shared through small helpers such as addCardOptions and cardQuery.
 */
#include "StockReportCommands.h"

#include "ReportCommands.h"   // dateOption

#include "CardOutput.h"
#include "ImportFile.h"   // finiteNumber

#include "import/TransferError.h"

#include <CLI/CLI.hpp>
#include <cmath>

namespace orbalt::admin {

namespace {

using namespace stock::reports;
using store::StoreError;

struct CardFlags {
    // The --to-date default is worked out when the flags are built, so it is the day the
    // definitions are made.
    std::string fromDate = "1988-01-01", toDate = QDate::currentDate().toString(Qt::ISODate).toStdString();
    std::string fromNo, toNo;
    // The order range is held as double, and cardQuery copies these values into the query as they
    // are.
    double fromOrder = 1, toOrder = 9999999;
    std::string kind = "All", invoice = "All";
};

void addDates(CLI::App& sub, CardFlags& f)
{
    sub.add_option("--from-date", f.fromDate, "First date, YYYY-MM-DD (default 1988-01-01)");
    sub.add_option("--to-date", f.toDate, "Last date, YYYY-MM-DD (default today)");
}

std::pair<QDate, QDate> datesOf(CardFlags const& f)
{
    QDate from = dateOption(f.fromDate, "--from-date"), to = dateOption(f.toDate, "--to-date");
    // An equal from and to date passes, giving a one-day range.
    if (to < from)
        throw StoreError(QStringLiteral("\"TO\" date cannot be less than \"FROM\" date"));
    return {from, to};
}

// What --from-no and --to-no mean differs by report, so the caller supplies the first option's
// help; the store card parses them as numbers.
void addCardOptions(CLI::App& sub, CardFlags& f, char const* rangeHelp)
{
    addDates(sub, f);
    sub.add_option("--from-no", f.fromNo, rangeHelp);
    sub.add_option("--to-no", f.toNo, "Last number of that range");
    sub.add_option("--from-order", f.fromOrder, "First transaction number (default 1)");
    sub.add_option("--to-order", f.toOrder, "Last transaction number (default 9999999)");
}

void addKindOptions(CLI::App& sub, CardFlags& f)
{
    sub.add_option("--kind", f.kind, "Sales, Purchase, Damaged, Sales Return, Purchase Return, Reserved or All")
        ->check(CLI::IsMember({"Sales", "Purchase", "Damaged", "Sales Return", "Purchase Return", "Reserved", "All"}));
    sub.add_option("--invoice", f.invoice, "with, without or All")->check(CLI::IsMember({"with", "without", "All"}));
}

CardQuery cardQuery(CardFlags const& f)
{
    CardQuery q;
    std::tie(q.fromDate, q.toDate) = datesOf(f);
    q.fromOrder = f.fromOrder;
    q.toOrder = f.toOrder;
    q.kind = f.kind == "All" ? QString() : QString::fromStdString(f.kind);
    // Any value other than "with" or "without", in practice "All", gives no invoice filter.
    q.invoice = f.invoice == "with" ? InvoiceFilter::With : f.invoice == "without" ? InvoiceFilter::Without : InvoiceFilter::All;
    return q;
}

// The item numbers of the range, where given (compared as text).
void itemRange(CardQuery& q, CardFlags const& f)
{
    // Empty bounds are left out, so the query keeps its own defaults for that end.
    if (!f.fromNo.empty())
        q.fromNo = QString::fromStdString(f.fromNo);
    if (!f.toNo.empty())
        q.toNo = QString::fromStdString(f.toNo);
}

// Empty text gives the fallback, and "12" gives 12. Text that does not parse, or that parses to
// infinity or NaN, is refused with a shortened excerpt of what was typed.
double storeNo(std::string const& text, double fallback, char const* name)
{
    if (text.empty())
        return fallback;
    bool ok = false;
    double v = QString::fromStdString(text).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw StoreError(QStringLiteral("%1: \"%2\" is not a store number").arg(QLatin1String(name), import::excerpt(QString::fromStdString(text))));
    return v;
}

template <class Rows, class Table, class Layout>
StockReportOutput output(Rows rows, StockReportRun const& r, Table table, Layout layout)
{
    // The table is built for every format and the layout only for pdf. Both come from the kept
    // rows, which are stored in out.data with them.
    auto data = keep(std::move(rows));
    StockReportOutput out;
    out.table = table(*data);
    if (r.format == u"pdf")
        out.layout = layout(*data, r.layout);
    out.data = data;
    return out;
}

} // namespace

std::vector<StockReportDef> documentAndCardReports()
{
    std::vector<StockReportDef> defs;
    {
        // Each report owns its own flags, shared by its option and run functions.
        auto f = std::make_shared<CardFlags>();
        defs.push_back({"stock-item-card", "Item card: each item's lines with IN, OUT and the running balance",
                        [f](CLI::App& sub) {
                            addCardOptions(sub, *f, "First item number, compared as text (default empty)");
                            addKindOptions(sub, *f);
                        },
                        [f](StockReportRun const& r) {
                            CardQuery q = cardQuery(*f);
                            itemRange(q, *f);
                            // For pdf the item cards are read through a reader rather than
                            // computed up front. The table is made from an empty row set, and the
                            // reader is kept in out.data.
                            if (r.format == u"pdf") {
                                // Pages of one item at a time: flat memory however many items print.
                                auto reader = std::make_shared<ItemCardReader>(r.year, q);
                                StockReportOutput out;
                                out.table = itemCardTable({});
                                out.layout = itemCardReport(*reader, r.layout);
                                out.data = reader;
                                return out;
                            }
                            // Other formats compute every item card first and build the table from
                            // them.
                            return output(computeItemCards(r.year, q), r, itemCardTable,
                                          [](auto const& cards, LayoutOptions const& o) { return itemCardReport(cards, o); });
                        }});
    }
    {
        auto f = std::make_shared<CardFlags>();
        defs.push_back({"stock-store-card", "Store card: each store's lines with a running balance from 0",
                        [f](CLI::App& sub) {
                            addCardOptions(sub, *f, "First store number (default 1)");
                            addKindOptions(sub, *f);
                        },
                        [f](StockReportRun const& r) {
                            CardQuery q = cardQuery(*f);
                            // Store bounds are numbers here, not text. Empty options give 1 and
                            // 9999999.
                            q.fromStore = storeNo(f->fromNo, 1, "--from-no");
                            q.toStore = storeNo(f->toNo, 9999999, "--to-no");
                            return output(computeStoreCards(r.year, q), r, storeCardTable, storeCardReport);
                        }});
    }
    {
        auto f = std::make_shared<CardFlags>();
        // Transfers register no --kind or --invoice, so cardQuery sees "All" for both and applies
        // no filter.
        defs.push_back({"stock-transfers", "Stores transaction: the transfers between stores, per item",
                        [f](CLI::App& sub) { addCardOptions(sub, *f, "First item number, compared as text (default empty)"); },
                        [f](StockReportRun const& r) {
                            CardQuery q = cardQuery(*f);
                            itemRange(q, *f);
                            return output(computeStoresTransactions(r.year, q), r, transfersTable, transfersReport);
                        }});
    }
    {
        auto f = std::make_shared<CardFlags>();
        // These defaults are set before the options are added, so they become the option defaults
        // shown for the vendor card.
        f->fromDate = "2000-01-01";
        f->fromNo = "1";
        f->toNo = "999999999";
        defs.push_back({"stock-vendor-card", "Vendor card: each vendor's purchases and purchase returns, with their total",
                        [f](CLI::App& sub) {
                            sub.add_option("--from-date", f->fromDate, "First date, YYYY-MM-DD (default 2000-01-01)");
                            sub.add_option("--to-date", f->toDate, "Last date, YYYY-MM-DD (default today)");
                            sub.add_option("--from-no", f->fromNo, "First vendor number, compared as text (default 1)");
                            sub.add_option("--to-no", f->toNo, "Last vendor number (default 999999999)");
                        },
                        [f](StockReportRun const& r) {
                            VendorQuery q;
                            std::tie(q.fromDate, q.toDate) = datesOf(*f);
                            // Unlike itemRange, both bounds are always set, since the defaults "1"
                            // and "999999999" are never empty.
                            q.fromNo = QString::fromStdString(f->fromNo);
                            q.toNo = QString::fromStdString(f->toNo);
                            return output(computeVendorCards(r.year, q), r, vendorCardTable, vendorCardReport);
                        }});
    }
    {
        auto f = std::make_shared<CardFlags>();
        auto withInvoice = std::make_shared<bool>(false);
        defs.push_back({"stock-orders", "Orders report: each transaction of a range with its lines",
                        [f, withInvoice](CLI::App& sub) {
                            addDates(sub, *f);
                            // Here --from-no and --to-no fill the order-number range, with
                            // finiteNumber refusing non-finite numbers at parse time.
                            sub.add_option("--from-no", f->fromOrder, "First transaction number (default 1)")->check(finiteNumber());
                            sub.add_option("--to-no", f->toOrder, "Last transaction number (default 9999999)")->check(finiteNumber());
                            sub.add_option("--kind", f->kind, "Stores, Sales, Purchase, Damaged, Sales Return, Purchase Return, "
                                                              "Reserved or All")
                                ->check(CLI::IsMember({"Stores", "Sales", "Purchase", "Damaged", "Sales Return", "Purchase Return",
                                                       "Reserved", "All"}));
                            // The flag lives in its own shared bool because CardFlags has only the
                            // three-way invoice text.
                            sub.add_flag("--with-invoice", *withInvoice, "Only transactions with an invoice date");
                        },
                        [f, withInvoice](StockReportRun const& r) {
                            OrdersQuery q;
                            std::tie(q.fromDate, q.toDate) = datesOf(*f);
                            q.fromNo = f->fromOrder;
                            q.toNo = f->toOrder;
                            q.kind = f->kind == "All" ? QString() : QString::fromStdString(f->kind);
                            q.withInvoice = *withInvoice;
                            return output(computeOrders(r.year, q), r, ordersTable, ordersReport);
                        }});
    }
    {
        auto orderNo = std::make_shared<qint64>(0);
        auto kind = std::make_shared<std::string>("Sales");
        defs.push_back({"stock-invoice", "Invoice of one transaction, with its lines and signature lines",
                        [orderNo, kind](CLI::App& sub) {
                            sub.add_option("--order", *orderNo, "Transaction number")->required();
                            sub.add_option("--kind", *kind, "Sales or Sales Return (default Sales)")
                                ->check(CLI::IsMember({"Sales", "Sales Return"}));
                        },
                        [orderNo, kind](StockReportRun const& r) {
                            auto doc = computeInvoice(r.year, *orderNo, QString::fromStdString(*kind));
                            // A missing transaction of that kind is refused, naming the kind and
                            // the number.
                            if (!doc)
                                throw StoreError(QStringLiteral("there is no %1 transaction %2").arg(QString::fromStdString(*kind)).arg(*orderNo));
                            // The one document goes into a vector of one, so the same output
                            // helper and ordersTable serve the invoice.
                            std::vector<OrderDocument> docs{std::move(*doc)};
                            // The heading is read from the master store for the run's company and
                            // copied into the layout function.
                            CompanyHeading heading = readCompanyHeading(r.master, r.company);
                            return output(std::move(docs), r, ordersTable,
                                          [heading](auto const& d, LayoutOptions const& o) { return invoiceReport(d, heading, o); });
                        }});
    }
    return defs;
}

} // namespace orbalt::admin
