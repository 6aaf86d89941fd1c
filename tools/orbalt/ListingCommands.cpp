/*
 * Registers the accounts, cost-centres, companies, vouchers and receipts listings under the report
 * group. They share one Options, and each callback records the chosen Listing. runListing refuses
 * option mixes that don't fit the described or total report and builds the number, date and cost
 * range for the voucher listings. It reads the company that heads the pages, then takes rows from
 * the master database for companies or from the opened company-year for the rest. Each case builds
 * a ListingTable and a layout for output, which writes the table as CSV or a workbook, or prints
 * the layout to PDF. The returned CommandSet falls back to the reports it was given.
 */
#include "ListingCommands.h"

#include "ReportCommands.h"

#include "ListingExport.h"
#include "Statement.h"   // readCompanyInfo
#include "TGlQRF.h"
#include "TMasterRF.h"
#include "TRecQrF.h"

#include "report/PdfOutput.h"   // ReportError

#include <CLI/CLI.hpp>
#include <memory>

namespace orbalt::admin {

namespace {

using namespace accounts::reports;
using store::StoreError;

enum class Listing { Accounts, CostCentres, Companies, Vouchers, Receipts };

// Shared by all five listings. The defaults cover voucher numbers 1 to 20000 and dates from
// 1988-01-01 to 2100-01-01, and the method Cash/Check means no method filter.
struct Options {
    int company = 0;
    std::string year;
    bool total = false;                     // the total report, not the described one
    std::string fromDate = "1988-01-01", toDate = "2100-01-01";
    qint64 fromNo = 1, toNo = 20000;
    std::optional<int> fromCost, toCost;
    bool continuous = false;
    std::string voucherType;                // vouchers: General … All; receipts: Reciept, Payment, R/P
    std::string method = "Cash/Check";
    std::string lang = "en";
    std::string format = "pdf";
    std::string out;
};

// With the defaults both dates are set. A first date after the last is refused, and the cost range
// comes from costOption.
ListingRange rangeOf(Options const& o)
{
    ListingRange r;
    r.fromNo = o.fromNo;
    r.toNo = o.toNo;
    r.fromDate = dateOption(o.fromDate, "--from-date");
    r.toDate = dateOption(o.toDate, "--to-date");
    if (r.fromDate > r.toDate)
        throw StoreError(QStringLiteral("--from-date is later than --to-date"));
    r.costRange = costOption(o.fromCost, o.toCost);
    return r;
}

// The table to CSV or a workbook, or the layout to PDF.
void output(Options const& o, Io const& io, ListingTable const& table, report::BandedReport& layout)
{
    // The layout is printed only for pdf; csv and xlsx use the table alone.
    if (o.format == "csv") {
        writeCsv(o.out, io, [&](QTextStream& s) { writeListingCsv(table, s); });
    } else if (o.format == "xlsx") {
        QString path = outPath(o.out, o.format);
        exportListing(table, path);
        io.out(QStringLiteral("Exported %1 rows to %2").arg(table.rows.size()).arg(path));
    } else {
        writePdf(layout, outPath(o.out, o.format), table.title, io);
    }
}

void runListing(Listing listing, Options const& o, store::Store& st, Io const& io)
{
    bool described = !o.total;
    // For example, vouchers --total --continuous is refused here, before any database is opened.
    if (listing == Listing::Vouchers && !described && o.continuous)
        throw StoreError(QStringLiteral("--continuous is for the described report, not with --total"));
    if (listing == Listing::Vouchers && described && !o.voucherType.empty())
        throw StoreError(QStringLiteral("--voucher-type is for the total report (--total)"));
    // For receipts with --total, only the default Cash/Check passes.
    if (listing == Listing::Receipts && !described && o.method != "Cash/Check")
        throw StoreError(QStringLiteral("--payment-method is for the described report, not with --total"));
    // The other listings get a default range, which they never use.
    ListingRange range = listing == Listing::Vouchers || listing == Listing::Receipts ? rangeOf(o) : ListingRange{};
    auto company = readCompanyInfo(st.master(), o.company);
    // A missing company is refused for every listing, the companies list included, since its name
    // heads the pages.
    if (!company)
        throw StoreError(QStringLiteral("there is no company %1").arg(o.company));
    LayoutOptions layout{o.lang == "ar" ? Language::Arabic : Language::English, company->name, QDate::currentDate()};

    try {
        // Reads the master database and opens no year, which is why --year is not registered for
        // this listing.
        if (listing == Listing::Companies) {
            auto rows = readCompanies(st.master());
            TCompRF rf(rows, layout);
            output(o, io, companiesTable(rows), rf);
            return;
        }
        auto db = st.openYear(o.company, QString::fromStdString(o.year));
        switch (listing) {
        case Listing::Accounts: {
            auto rows = computeChartList(*db);
            TAccRF rf(rows, layout);
            output(o, io, chartTable(rows), rf);
            break;
        }
        case Listing::CostCentres: {
            auto rows = readCostCentres(*db);
            TCostRF rf(rows, layout);
            output(o, io, costCentresTable(rows), rf);
            break;
        }
        case Listing::Vouchers:
            if (described) {
                auto vouchers = computeGlDescribed(*db, range);
                TGlQRF rf(vouchers, o.continuous, layout);
                output(o, io, glDescribedTable(vouchers), rf);
            } else {
                // Both All and the unset default give an empty kind.
                QString kind = o.voucherType == "All" ? QString() : QString::fromStdString(o.voucherType);
                GlTotalListing totals = computeGlTotals(*db, range, kind);
                TGlQRF2 rf(totals, layout);
                output(o, io, glTotalsTable(totals), rf);
            }
            break;
        case Listing::Receipts: {
            RecSelection s;
            // Copies the shared number, date and cost range into the ListingRange part of the
            // RecSelection.
            static_cast<ListingRange&>(s) = range;
            // Reciept and Payment pick their flag; R/P and the unset default leave isRec empty.
            s.isRec = o.voucherType == "Reciept" ? ReceiptFlag : o.voucherType == "Payment" ? PaymentFlag : QString();
            if (described) {
                // The default Cash/Check leaves method empty; Cash or Check is passed on as given.
                s.method = o.method == "Cash/Check" ? QString() : QString::fromStdString(o.method);
                auto vouchers = computeRecDescribed(*db, s);
                TRecQrF rf(vouchers, layout);
                output(o, io, recDescribedTable(vouchers), rf);
            } else {
                RecTotalListing totals = computeRecTotals(*db, s);
                TRecQrF2 rf(totals, layout);
                output(o, io, recTotalsTable(totals), rf);
            }
            break;
        }
        // Already handled and returned above; listed so the switch names every Listing.
        case Listing::Companies:
            break;
        }
    } catch (report::ReportError const& e) {
        throw StoreError(e.message());
    }
}

} // namespace

CommandSet addListingCommands(CLI::App& app, CommandSet reports)
{
    auto options = std::make_shared<Options>();
    auto chosen = std::make_shared<std::optional<Listing>>();
    CLI::App* group = app.get_subcommand("report");
    // Replaces the group's description so that it covers the listings too.
    group->description("Reports of a company-year: trial balance, ledger, statement, master data lists and voucher listings");
    struct Sub {
        char const* name;
        char const* help;
        Listing listing;
    };
    Sub const subs[] = {
        {"accounts", "Chart of accounts with each account's debit, credit and ending balance for the year", Listing::Accounts},
        {"cost-centres", "Cost centres of a company-year", Listing::CostCentres},
        {"companies", "Every company of the data root (the company given heads the pages)", Listing::Companies},
        {"vouchers", "General vouchers: described (with their lines) or total (one line per voucher and kind)", Listing::Vouchers},
        {"receipts", "Receipt and payment vouchers: described (a page each) or total (one line per voucher line)",
         Listing::Receipts},
    };
    for (auto const& s : subs) {
        auto* sub = group->add_subcommand(s.name, s.help);
        Options& o = *options;
        sub->add_option("--company", o.company, "Company number")->required();
        // Only the companies listing lacks --year, since it reads no company-year.
        if (s.listing != Listing::Companies)
            sub->add_option("--year", o.year, "Year, four digits")->required();
        sub->add_option("--format", o.format, "pdf, csv or xlsx")->check(CLI::IsMember({"pdf", "csv", "xlsx"}));
        sub->add_option("--out", o.out, "Output file (CSV: standard output without it)");
        sub->add_option("--lang", o.lang, "en or ar")->check(CLI::IsMember({"en", "ar"}));
        if (s.listing == Listing::Vouchers || s.listing == Listing::Receipts) {
            // Not "--style": the graphical application object takes that one for itself.
            sub->add_flag("--total", o.total, "The total report instead of the described one");
            sub->add_option("--from-no", o.fromNo, "First voucher number (default 1)");
            sub->add_option("--to-no", o.toNo, "Last voucher number (default 20000)");
            sub->add_option("--from-date", o.fromDate, "First date, YYYY-MM-DD (default 1988-01-01)");
            sub->add_option("--to-date", o.toDate, "Last date, YYYY-MM-DD (default 2100-01-01)");
            sub->add_option("--from-cost", o.fromCost, "First cost centre (with --to-cost; no cost filter without them)");
            sub->add_option("--to-cost", o.toCost, "Last cost centre");
        }
        if (s.listing == Listing::Vouchers) {
            sub->add_flag("--continuous", o.continuous, "described: print the vouchers one after another, not a page each");
            sub->add_option("--voucher-type", o.voucherType, "total: General, Reciept, Payment, CrInv or All (default All)")
                ->check(CLI::IsMember({"General", "Reciept", "Payment", "CrInv", "All"}));
        }
        if (s.listing == Listing::Receipts) {
            sub->add_option("--payment-method", o.method, "described: Cash, Check or Cash/Check (default), compared exactly")
                ->check(CLI::IsMember({"Cash", "Check", "Cash/Check"}));
            sub->add_option("--voucher-type", o.voucherType, "Reciept, Payment or R/P (default R/P)")
                ->check(CLI::IsMember({"Reciept", "Payment", "R/P"}));
        }
        Listing l = s.listing;
        // Only records which listing was parsed; the work waits for the CommandSet's run.
        sub->callback([chosen, l] { *chosen = l; });
    }
    // Selected when a listing or one of the given reports was parsed. run prefers the listing and
    // otherwise delegates to reports.run.
    return CommandSet{[chosen, reports] { return chosen->has_value() || reports.selected(); },
                      [chosen, options, reports](store::Store& st, Io const& io) {
                          if (chosen->has_value())
                              runListing(**chosen, *options, st, io);
                          else
                              reports.run(st, io);
                      }};
}

} // namespace orbalt::admin
