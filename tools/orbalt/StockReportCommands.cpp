/*
 * Runs whichever stock report was chosen under `orbalt report`. addStockReportCommands adds one
 * subcommand per StockReportDef, binds them all to a single Common, and has each callback record
 * its index in `chosen`. runStockReport then checks the output path, finds the company and opens
 * the year. It calls the definition's run with a StockReportRun and writes the table as CSV or
 * xlsx, or the layout as PDF.
 */
#include "StockReportCommands.h"

#include "ReportCommands.h"   // outPath, writeCsv, writePdf
#include "Statement.h"        // readCompanyInfo

#include "report/PdfOutput.h"
#include "report/Xlsx.h"

#include <CLI/CLI.hpp>

namespace orbalt::admin {

namespace {

using store::StoreError;

struct Common {
    int company = 0;
    std::string year;
    std::string lang = "en";
    std::string format = "pdf";
    std::string out;
};

void runStockReport(StockReportDef const& def, Common const& o, store::Store& st, Io const& io)
{
    QString const format = QString::fromStdString(o.format);
    if (o.format != "csv")
        outPath(o.out, o.format);   // refused before any work
    auto company = accounts::reports::readCompanyInfo(st.master(), o.company);
    if (!company)
        throw StoreError(QStringLiteral("there is no company %1").arg(o.company));
    auto db = st.openYear(o.company, QString::fromStdString(o.year));
    // --lang ar selects Arabic and any other value selects English; the print date is today.
    stock::reports::LayoutOptions layout{o.lang == "ar" ? i18n::Language::Arabic : i18n::Language::English, company->name,
                                         QDate::currentDate()};
    try {
        StockReportOutput r = def.run(StockReportRun{*db, st.master(), o.company, format, layout});
        if (o.format == "csv") {
            writeCsv(o.out, io, [&](QTextStream& s) { report::writeRowTableCsv(r.table, s); });
        } else if (o.format == "xlsx") {
            QString path = outPath(o.out, o.format);
            report::writeRowTableXlsx(r.table, path);
            io.out(QStringLiteral("Exported %1 rows to %2").arg(r.table.rows.size()).arg(path));
        } else {
            writePdf(*r.layout, outPath(o.out, o.format), r.table.title, io);
        }
    } catch (report::ReportError const& e) {
        // Report errors become StoreError, so they are reported like the other refusals; other
        // exceptions pass through unchanged.
        throw StoreError(e.message());
    }
}

} // namespace

CommandSet addStockReportCommands(CLI::App& app)
{
    // The document and card reports come first and the list reports after them; the index stored
    // in chosen points into this vector.
    auto defs = std::make_shared<std::vector<StockReportDef>>(documentAndCardReports());
    for (auto& d : listAndTotalReports())
        defs->push_back(std::move(d));
    auto common = std::make_shared<Common>();
    // A value of -1 means that no stock report subcommand was parsed.
    auto chosen = std::make_shared<int>(-1);
    CLI::App* group = app.get_subcommand("report");
    for (int i = 0; i < int(defs->size()); ++i) {
        StockReportDef& d = (*defs)[i];
        auto* sub = group->add_subcommand(d.name, d.help);
        Common& o = *common;
        sub->add_option("--company", o.company, "Company number")->required();
        sub->add_option("--year", o.year, "Year, four digits")->required();
        sub->add_option("--format", o.format, "pdf, csv or xlsx")->check(CLI::IsMember({"pdf", "csv", "xlsx"}));
        sub->add_option("--out", o.out, "Output file (CSV: standard output without it)");
        sub->add_option("--lang", o.lang, "en or ar")->check(CLI::IsMember({"en", "ar"}));
        if (d.addOptions)
            d.addOptions(*sub);
        sub->callback([chosen, i] { *chosen = i; });
    }
    return CommandSet{[chosen] { return *chosen >= 0; },
                      [chosen, defs, common](store::Store& st, Io const& io) { runStockReport((*defs)[*chosen], *common, st, io); }};
}

} // namespace orbalt::admin
