/*
 * Registers profit-loss, trading and balance-sheet under the existing report group. All three bind
 * the same Options, and each callback only records its Report in a shared optional. The returned
 * CommandSet runs runReport, which checks the dates and cost range, opens the company-year and
 * computes the statement through statement(). It writes the result as CSV, a workbook or a PDF
 * layout. The balance sheet first computes the profit and loss of the same range, so its
 * retained-earnings row has the period's result.
 */
#include "FinancialReportCommands.h"

#include "ReportCommands.h"

#include "FinancialExport.h"
#include "ReportCsv.h"
#include "Statement.h"   // readCompanyInfo
#include "TBshRF2.h"
#include "TProRF2.h"

#include "report/PdfOutput.h"

#include <CLI/CLI.hpp>
#include <memory>

namespace orbalt::admin {

namespace {

using namespace accounts::reports;
using store::StoreError;

enum class Report { ProfitLoss, Trading, BalanceSheet };

// One set shared by the three subcommands, since only one runs per invocation. An empty fromDate
// means no first date, and row 8 is the first data row of an added sheet.
struct Options {
    int company = 0;
    std::string year;
    std::string fromDate, toDate = "2100-01-01";
    std::optional<int> fromCost, toCost;
    bool includeTrading = false;
    bool endOfYear = false;
    std::string lang = "en";
    std::string format = "pdf";
    std::string out;
    bool addToExisting = false;
    std::string sheet;
    int row = 8;
};

// The statement's figures and the result it prints. With includeTrading the trading
// statement runs first over the same range, as "Disable TAccounts" cleared does in a session.
std::pair<ProfitLoss, Money> statement(db::Database& db, IncomeStatement kind, TrialBalanceQuery const& q, bool includeTrading,
                                       PeriodResults& results)
{
    // With includeTrading, the trading result is recorded in results before the profit and loss,
    // and only when trading has rows. A statement with no rows prints a zero Money instead of
    // calling record.
    results.ExcludeTrading = !includeTrading;
    if (kind == IncomeStatement::ProfitAndLoss && includeTrading) {
        ProfitLoss trading = computeProfitLoss(db, IncomeStatement::Trading, q);
        results.start(IncomeStatement::Trading);
        results.accepted(IncomeStatement::Trading, q.fromDate, q.toDate);
        if (!trading.figures.rows.empty())
            results.record(trading);
    }
    ProfitLoss pl = computeProfitLoss(db, kind, q);
    results.start(kind);
    results.accepted(kind, q.fromDate, q.toDate);
    Money printed = pl.figures.rows.empty() ? Money() : results.record(pl);
    return {std::move(pl), printed};
}

void runReport(Report report, Options const& o, store::Store& st, Io const& io)
{
    // Without --from-date, from stays invalid. The income statements then start at 1988-01-01,
    // while the balance sheet gets the invalid date, which its help calls "from the very
    // beginning". The order check runs only when both dates exist.
    QDate from = o.fromDate.empty() ? QDate() : dateOption(o.fromDate, "--from-date");
    QDate to = dateOption(o.toDate, "--to-date");
    if (from.isValid() && from > to)
        throw StoreError(QStringLiteral("--from-date is later than --to-date"));
    std::optional<CostRange> cost = costOption(o.fromCost, o.toCost);
    auto db = st.openYear(o.company, QString::fromStdString(o.year));
    auto company = readCompanyInfo(st.master(), o.company);
    // A missing company row leaves the company name in the heading empty instead of refusing the
    // command.
    LayoutOptions layout{o.lang == "ar" ? Language::Arabic : Language::English, company ? company->name : QString(),
                         QDate::currentDate(), QString::fromStdString(o.year)};
    // Only xlsx gets a file name; for pdf and csv this target goes unused.
    SpreadsheetTarget sheet{o.format == "xlsx" ? outPath(o.out, o.format) : QString(), o.addToExisting,
                            QString::fromStdString(o.sheet), o.row};

    TrialBalanceQuery q;
    q.toAcc = QStringLiteral("9999999");
    q.fromDate = from.isValid() ? from : QDate(1988, 1, 1);
    q.toDate = to;
    q.costRange = cost;
    PeriodResults results;
    try {
        if (report != Report::BalanceSheet) {
            auto kind = report == Report::Trading ? IncomeStatement::Trading : IncomeStatement::ProfitAndLoss;
            // Trading never has includeTrading set, because its subcommand has no
            // --include-trading flag.
            auto [pl, printed] = statement(*db, kind, q, o.includeTrading, results);
            if (o.format == "csv") {
                writeCsv(o.out, io, [&](QTextStream& s) { writeProfitLossCsv(pl, printed, s); });
            } else if (o.format == "xlsx") {
                exportProfitLoss(pl, sheet);
                io.out(QStringLiteral("Exported %1 accounts to %2").arg(pl.figures.rows.size()).arg(workbookPath(sheet.fileName)));
            } else {
                TProRF2 rf(pl, printed, layout);
                writePdf(rf, outPath(o.out, o.format), kind == IncomeStatement::Trading ? QStringLiteral("TAccounts")
                                                                                         : QStringLiteral("Profit and Loss"), io);
            }
            return;
        }
        // The retained-earnings row shows the profit and loss of the same range.
        statement(*db, IncomeStatement::ProfitAndLoss, q, o.includeTrading, results);
        BalanceSheetQuery b;
        b.fromDate = from;
        b.toDate = to;
        b.costRange = cost;
        b.endOfYear = o.endOfYear;
        // Comes from the profit and loss just recorded. The help text says it feeds the
        // retained-earnings row unless --end-of-year asks for that account's own balance.
        b.periodResult = results.PeriodResult;
        BalanceSheet bs = computeBalanceSheet(*db, b);
        if (o.format == "csv") {
            writeCsv(o.out, io, [&](QTextStream& s) { writeBalanceSheetCsv(bs, s); });
        } else if (o.format == "xlsx") {
            exportBalanceSheet(bs, sheet);
            io.out(QStringLiteral("Exported %1 accounts to %2").arg(bs.rows.size()).arg(workbookPath(sheet.fileName)));
        } else {
            TBshRF2 rf(bs, layout);
            writePdf(rf, outPath(o.out, o.format), QStringLiteral("Balance Sheet"), io);
        }
    } catch (report::ReportError const& e) {
        // Report errors are rethrown as StoreError with the same message.
        throw StoreError(e.message());
    }
}

} // namespace

CommandSet addFinancialReportCommands(CLI::App& app)
{
    // Shared pointers keep the options and the choice alive in the callbacks after this function
    // returns.
    auto options = std::make_shared<Options>();
    auto chosen = std::make_shared<std::optional<Report>>();
    CLI::App* group = app.get_subcommand("report");
    struct Sub {
        char const* name;
        char const* help;
        Report report;
    };
    Sub const subs[] = {
        {"profit-loss", "Profit and loss: balances of the \"Profit and Loss\" accounts and the period's result", Report::ProfitLoss},
        {"trading", "Trading accounts: balances of the \"TAccount\" accounts and their result", Report::Trading},
        {"balance-sheet", "Balance sheet: the grouped balance-sheet accounts, the period's result on the retained-earnings account",
         Report::BalanceSheet},
    };
    // Every subcommand binds the same fields; only the parsed one fills them and sets chosen.
    for (auto const& s : subs) {
        auto* sub = group->add_subcommand(s.name, s.help);
        Options& o = *options;
        sub->add_option("--company", o.company, "Company number")->required();
        sub->add_option("--year", o.year, "Year, four digits")->required();
        sub->add_option("--from-date", o.fromDate,
                        s.report == Report::BalanceSheet ? "First date, YYYY-MM-DD (default: from the very beginning)"
                                                         : "First date, YYYY-MM-DD (default 1988-01-01)");
        sub->add_option("--to-date", o.toDate, "Last date, YYYY-MM-DD (default 2100-01-01)");
        sub->add_option("--from-cost", o.fromCost, "First cost centre (with --to-cost; no cost filter without them)");
        sub->add_option("--to-cost", o.toCost, "Last cost centre");
        if (s.report != Report::Trading)
            sub->add_flag("--include-trading", o.includeTrading, "Add the trading result to the profit and loss (\"Disable TAccounts\" cleared)");
        if (s.report == Report::BalanceSheet)
            sub->add_flag("--end-of-year", o.endOfYear, "End of year: the retained-earnings account shows its own balance");
        sub->add_option("--lang", o.lang, "en or ar")->check(CLI::IsMember({"en", "ar"}));
        sub->add_option("--format", o.format, "pdf, csv or xlsx")->check(CLI::IsMember({"pdf", "csv", "xlsx"}));
        sub->add_option("--out", o.out, "Output file (CSV: standard output without it)");
        sub->add_flag("--add-to-existing", o.addToExisting, "xlsx: add to the workbook at --out, keeping its sheets");
        sub->add_option("--sheet", o.sheet, "xlsx with --add-to-existing: the sheet to add to or create");
        sub->add_option("--row", o.row, "xlsx with --add-to-existing: first data row (default 8)")->check(CLI::PositiveNumber);
        Report r = s.report;
        sub->callback([chosen, r] { *chosen = r; });
    }
    // Selected once a callback has run; run dereferences chosen, so it relies on selected being
    // true.
    return CommandSet{[chosen] { return chosen->has_value(); },
                      [chosen, options](store::Store& st, Io const& io) { runReport(**chosen, *options, st, io); }};
}

} // namespace orbalt::admin
